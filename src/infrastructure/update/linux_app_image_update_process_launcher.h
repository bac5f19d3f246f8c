#pragma once

#include "infrastructure/update/linux_app_image_update_process.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace quillory {

// Starts the AppImage updater and the AppImage itself, directly (no shell) and with the program's
// own environment. Both starts throw LinuxAppImageUpdateLaunchError when the process cannot start.
class LinuxAppImageUpdateProcessLauncher {
public:
    virtual ~LinuxAppImageUpdateProcessLauncher() = default;

    virtual QCoro::Task<std::unique_ptr<LinuxAppImageUpdateProcess>>
    start(const QString& executable, const QStringList& arguments, const QString& workingDirectory) = 0;
    // Starts a process that runs on by itself, even after this program quits.
    virtual void startDetached(const QString& executable, const QStringList& arguments,
                               const QString& workingDirectory) = 0;
};

} // namespace quillory
