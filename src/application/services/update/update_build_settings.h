#pragma once

#include "application/services/update/update_build_mode.h"

#include <QString>

#include <optional>

namespace quillory {

// The update settings fixed when the program is built (CMake cache variables
// QUILLORY_UPDATE_SITE_BASE_URL and QUILLORY_UPDATES_ENABLED).
struct UpdateBuildSettings {
    // The product website's https address, host only; empty in a build that checks for no updates.
    QString siteBaseUrl;
    QString currentVersion;
    QString checkIntervalSecondsText;
    // None when the build did not supply the setting.
    std::optional<QString> enabledText;
    QString channel;
    UpdateBuildMode buildMode = UpdateBuildMode::release;

    static UpdateBuildSettings current();
};

} // namespace quillory
