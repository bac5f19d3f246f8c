#pragma once

namespace quillory {

// Whether the library's binding has the signed-in account's blessing for sync.
enum class LibrarySyncBindingStatus { loading, unbound, bound, legacyConflict };

// How the signed-in session relates to the library's binding; worked out on every ask, never stored.
enum class LibrarySyncCompatibility { loading, signedOut, unboundWillBind, matching, mismatch, legacyConflict };

} // namespace quillory
