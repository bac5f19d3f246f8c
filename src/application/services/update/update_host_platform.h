#pragma once

#include <QString>

namespace quillory {

// The desktop platform an update is offered for.
enum class UpdateHostPlatform { macos, windows, linux, other };

// "macos", "windows", "linux"; other platforms are written "unsupported".
QString updatePlatformName(UpdateHostPlatform platform);
// The file name ending of the platform's download (".dmg", ".exe", ".AppImage"; empty for others).
QString updatePlatformFileSuffix(UpdateHostPlatform platform);
// The platform this program was built for.
UpdateHostPlatform currentUpdateHostPlatform();

} // namespace quillory
