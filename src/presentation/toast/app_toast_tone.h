#pragma once

namespace quillory {

// Chooses the toast's icon; the colours do not depend on it.
enum class AppToastTone { info, success, error };

} // namespace quillory
