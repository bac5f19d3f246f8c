/*
 * Launches updater processes in two ways: start() awaits a supervised process and hands it to the
 * caller, while startDetached() lets go of the process once it is launched. Both report a failed
 * launch as LinuxAppImageUpdateLaunchError.
 */
#include "infrastructure/update/io_linux_app_image_update_process_launcher.h"

#include "infrastructure/update/io_linux_app_image_update_process.h"
#include "infrastructure/update/linux_app_image_update_launch_error.h"

#include <QProcess>

namespace quillory {

QCoro::Task<std::unique_ptr<LinuxAppImageUpdateProcess>>
IoLinuxAppImageUpdateProcessLauncher::start(const QString& executable, const QStringList& arguments,
                                            const QString& workingDirectory)
{
    QCoro::Task<std::unique_ptr<IoLinuxAppImageUpdateProcess>> starting =
        IoLinuxAppImageUpdateProcess::start(executable, arguments, workingDirectory);
    // The pointer to the concrete process becomes one to the interface here; a launch error passes
    // through the await.
    co_return co_await std::move(starting);
}

void IoLinuxAppImageUpdateProcessLauncher::startDetached(const QString& executable, const QStringList& arguments,
                                                         const QString& workingDirectory)
{
    // The detached process outlives this local QProcess, whose destructor does not end it.
    QProcess process;
    process.setProgram(executable);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    if (!process.startDetached()) {
        throw LinuxAppImageUpdateLaunchError(
            QStringLiteral("The updater %1 could not be started: %2").arg(executable, process.errorString()));
    }
}

} // namespace quillory
