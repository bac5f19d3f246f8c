#pragma once

namespace quillory {

// The small symbols the appearance views draw in code.
enum class AppGlyph { palette, picture, blocked, check, dropDown, chevronDown, chevronUp };

} // namespace quillory
