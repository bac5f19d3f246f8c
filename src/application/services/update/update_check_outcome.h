#pragma once

#include "application/services/update/update_service_status.h"

namespace quillory {

// How a check or a start ended. Never stored.
enum class UpdateCheckOutcome {
    updateAvailable,
    upToDate,
    started,
    checkFailed,
    skippedNonUserInitiated,
    unsupportedPlatform,
    unsupportedInstallType,
    notConfigured,
    disabledForBuild,
    invalidConfiguration,
    launchFailed,
    missingBundledUpdater,
    appImageDirectoryNotWritable,
};

// The outcome a service reports when it is asked to check or start while not ready: the one named
// like the status. `ready` has no such outcome and gives checkFailed.
UpdateCheckOutcome outcomeForStatus(UpdateServiceStatus status);

} // namespace quillory
