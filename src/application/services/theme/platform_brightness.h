#pragma once

namespace quillory {

// The platform's light or dark appearance.
enum class PlatformBrightness { light, dark };

} // namespace quillory
