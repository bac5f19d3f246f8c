#pragma once

namespace quillory {

// The nine themes, four light then five dark. Only the name is ever stored, never the index.
enum class AppThemeId { vibing, pineaple, lumen, prism, poenari, neon, aurelian, amethyst, aurora };

} // namespace quillory
