#pragma once

namespace quillory {

// Whether an update service can check at all; anything but `ready` is decided by the build or the
// way the program was installed, and stays for the whole run.
enum class UpdateServiceStatus {
    ready,
    unsupportedPlatform,
    unsupportedInstallType,
    notConfigured,
    disabledForBuild,
    invalidConfiguration,
};

} // namespace quillory
