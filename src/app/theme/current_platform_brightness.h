#pragma once

#include "application/services/theme/platform_brightness.h"

namespace quillory {

// The platform's appearance, read from the application palette that the platform theme provides
// (the program never replaces it; themes are applied to the window only).
PlatformBrightness currentPlatformBrightness();

} // namespace quillory
