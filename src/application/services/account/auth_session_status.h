#pragma once

namespace quillory {

// Whether a session is present; `restoring` only until the stored session has first been read.
enum class AuthSessionStatus { restoring, signedOut, authenticated };

// Whether the session survives a restart: `temporary` when the secure store refused to keep it
// (it lives in memory until the program ends), `unavailable` when reading or clearing that store
// failed.
enum class AuthSessionPersistenceStatus { available, temporary, unavailable };

} // namespace quillory
