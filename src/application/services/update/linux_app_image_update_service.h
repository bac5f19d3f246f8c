#pragma once

#include "application/services/update/linux_app_image_update_timeouts.h"
#include "application/services/update/resolved_update_configuration.h"
#include "application/services/update/update_service.h"
#include "core/utils/log_details.h"

#include <QString>

#include <optional>
#include <variant>

namespace quillory {

class AppLogger;
class LinuxAppImageRuntimeEnvironment;
class LinuxAppImageUpdateFileSystem;
class LinuxAppImageUpdateProcess;
class LinuxAppImageUpdateProcessLauncher;
class LinuxAppImageUpdateRemoteProbe;
class UpdateRestartGuard;

// Updates a program that runs as an AppImage with the AppImage updater bundled at
// "$APPDIR/usr/bin/AppImageUpdate". A check runs the updater in its check-only mode ("-j") and,
// when it reports an update, confirms that the file named by the AppImage's embedded zsync update
// information can be downloaded; a start launches the updater on the AppImage and returns.
// Nothing fails towards the caller: problems are outcomes, and warnings in the "updates" log.
class LinuxAppImageUpdateService final : public UpdateService {
public:
    struct Collaborators {
        const LinuxAppImageRuntimeEnvironment& environment;
        const LinuxAppImageUpdateFileSystem& fileSystem;
        LinuxAppImageUpdateProcessLauncher& launcher;
        LinuxAppImageUpdateRemoteProbe& remoteProbe;
    };

    LinuxAppImageUpdateService(ResolvedUpdateConfiguration configuration, UpdateRestartGuard& restartGuard,
                               AppLogger& logger, Collaborators collaborators,
                               LinuxAppImageUpdateTimeouts timeouts = {});

    // The status found by the last check or start (the configuration's before the first).
    UpdateServiceStatus status() const override { return status_; }
    QCoro::Task<UpdateCheckResult> checkForUpdates(bool userInitiated) override;
    QCoro::Task<UpdateCheckResult> startUpdate(bool userInitiated) override;

    // The zsync address of embedded update information ("zsync|<address>"), if it has one the
    // self-update may fetch.
    static std::optional<QUrl> zsyncAddressOf(const QString& updateInformation);

private:
    struct Context {
        QString appImagePath;
        QString updaterPath;
        QString workingDirectory;
    };
    struct Run;

    UpdateServiceStatus resolveStatus();
    std::variant<Context, UpdateCheckResult> resolveContext();
    QCoro::Task<Run> waitFor(LinuxAppImageUpdateProcess& process);
    QCoro::Task<bool> validateTarget(const Context& context, const Run& availability);
    LogDetails details() const;
    void logAvailabilityFailure(const Run& run, const std::optional<QString>& error);

    ResolvedUpdateConfiguration configuration_;
    UpdateRestartGuard& restartGuard_;
    AppLogger& logger_;
    Collaborators collaborators_;
    LinuxAppImageUpdateTimeouts timeouts_;
    UpdateServiceStatus status_;
};

} // namespace quillory
