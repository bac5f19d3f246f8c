/*
 * Declares the launcher that runs updaters as operating-system processes, either owned by the
 * caller or detached.
 */
#pragma once

#include "infrastructure/update/linux_app_image_update_process_launcher.h"

namespace quillory {

// Starts real processes.
class IoLinuxAppImageUpdateProcessLauncher final : public LinuxAppImageUpdateProcessLauncher {
public:
    // The caller owns the result, and destroying it kills a process still running.
    QCoro::Task<std::unique_ptr<LinuxAppImageUpdateProcess>>
    start(const QString& executable, const QStringList& arguments, const QString& workingDirectory) override;
    void startDetached(const QString& executable, const QStringList& arguments,
                       const QString& workingDirectory) override;
};

} // namespace quillory
