#pragma once

namespace quillory {

// The small symbols the appearance views draw in code.
// The shield stands for privacy and account safety; no font the program relies on has one.
enum class AppGlyph { palette, picture, blocked, check, dropDown, chevronDown, chevronUp, shield };

} // namespace quillory
