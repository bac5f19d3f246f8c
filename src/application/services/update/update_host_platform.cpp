/*
 * Supplies the platform's name and download ending, and tells which platform the program was
 * compiled for. The two text functions are plain lookups in which `other` leaves the switch and
 * reaches the fallback at the end.
 */
#include "application/services/update/update_host_platform.h"

#include <QtGlobal>

namespace quillory {

QString updatePlatformName(UpdateHostPlatform platform)
{
    switch (platform) {
    case UpdateHostPlatform::macos:
        return QStringLiteral("macos");
    case UpdateHostPlatform::windows:
        return QStringLiteral("windows");
    case UpdateHostPlatform::linux:
        return QStringLiteral("linux");
    case UpdateHostPlatform::other:
        break;
    }
    return QStringLiteral("unsupported");
}

QString updatePlatformFileSuffix(UpdateHostPlatform platform)
{
    switch (platform) {
    case UpdateHostPlatform::macos:
        return QStringLiteral(".dmg");
    case UpdateHostPlatform::windows:
        return QStringLiteral(".exe");
    case UpdateHostPlatform::linux:
        return QStringLiteral(".AppImage");
    case UpdateHostPlatform::other:
        break;
    }
    return {};
}

// The preprocessor keeps exactly one of these returns, so the answer is fixed at compile time and
// nothing is detected while running. A system matching none of the tests gets `other`, which
// ResolvedUpdateConfiguration::resolve turns into unsupportedPlatform.
UpdateHostPlatform currentUpdateHostPlatform()
{
#if defined(Q_OS_MACOS)
    return UpdateHostPlatform::macos;
#elif defined(Q_OS_WIN)
    return UpdateHostPlatform::windows;
#elif defined(Q_OS_LINUX)
    return UpdateHostPlatform::linux;
#else
    return UpdateHostPlatform::other;
#endif
}

} // namespace quillory
