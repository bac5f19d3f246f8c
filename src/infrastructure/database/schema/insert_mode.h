#pragma once

namespace quillory {

// INSERT, INSERT OR REPLACE or INSERT OR IGNORE.
enum class InsertMode { insert, insertOrReplace, insertOrIgnore };

} // namespace quillory
