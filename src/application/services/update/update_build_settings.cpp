#include "application/services/update/update_build_settings.h"

// Set by the build; empty means "not supplied". Without a site base the program checks for no
// updates at all, so a build of the sources never calls a server it was not given.
#ifndef QUILLORY_UPDATE_SITE_BASE_URL
#define QUILLORY_UPDATE_SITE_BASE_URL ""
#endif
#ifndef QUILLORY_UPDATES_ENABLED
#define QUILLORY_UPDATES_ENABLED ""
#endif

namespace quillory {

UpdateBuildSettings UpdateBuildSettings::current()
{
    const QString enabled = QStringLiteral(QUILLORY_UPDATES_ENABLED);
    return UpdateBuildSettings{
        QStringLiteral(QUILLORY_UPDATE_SITE_BASE_URL),
        QStringLiteral("2.0.0+4"),
        QStringLiteral("86400"),
        enabled.isEmpty() ? std::nullopt : std::optional<QString>(enabled),
        QStringLiteral("stable"),
        UpdateBuildMode::release,
    };
}

} // namespace quillory
