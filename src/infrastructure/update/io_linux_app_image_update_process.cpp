/*
 * Runs a child process and collects both its output streams while coroutines wait for it. start()
 * connects drain() to the output signals before launching, and waitForExit() drains once more
 * before it reports the exit code.
 */
#include "infrastructure/update/io_linux_app_image_update_process.h"

#include "infrastructure/update/linux_app_image_update_launch_error.h"

#include <qcoro/qcoroprocess.h>

namespace quillory {

QCoro::Task<std::unique_ptr<IoLinuxAppImageUpdateProcess>>
IoLinuxAppImageUpdateProcess::start(const QString& executable, const QStringList& arguments,
                                    const QString& workingDirectory)
{
    std::unique_ptr<IoLinuxAppImageUpdateProcess> running(new IoLinuxAppImageUpdateProcess());
    QProcess& process = running->process_;
    // The handlers hold the object's address, which stays the same when the unique_ptr is moved to
    // the caller.
    IoLinuxAppImageUpdateProcess* self = running.get();
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [self] { self->drain(); });
    QObject::connect(&process, &QProcess::readyReadStandardError, &process, [self] { self->drain(); });
    process.setWorkingDirectory(workingDirectory);
    process.setProgram(executable);
    process.setArguments(arguments);
    const bool started = co_await qCoro(process).start();
    if (!started) {
        throw LinuxAppImageUpdateLaunchError(process.errorString());
    }
    co_return running;
}

IoLinuxAppImageUpdateProcess::~IoLinuxAppImageUpdateProcess()
{
    // A process still running when its caller gives up is not left behind.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        // kill() only asks for the end, so the process gets up to one second to finish before the
        // QProcess is destroyed.
        process_.waitForFinished(1000);
    }
}

QCoro::Task<std::optional<int>> IoLinuxAppImageUpdateProcess::waitForExit(std::chrono::milliseconds timeout)
{
    if (process_.state() != QProcess::NotRunning) {
        // A time-out leaves the process running; the caller can wait again or call kill().
        const bool finished = co_await qCoro(process_).waitForFinished(timeout);
        if (!finished) {
            co_return std::nullopt;
        }
    }
    drain();
    // A crashed or killed process has no usable exit code and gives none, the same answer as a
    // time-out.
    if (process_.exitStatus() != QProcess::NormalExit) {
        co_return std::nullopt;
    }
    co_return process_.exitCode();
}

bool IoLinuxAppImageUpdateProcess::kill()
{
    if (process_.state() == QProcess::NotRunning) {
        return false;
    }
    process_.kill();
    return true;
}

void IoLinuxAppImageUpdateProcess::drain()
{
    stdout_.append(process_.readAllStandardOutput());
    stderr_.append(process_.readAllStandardError());
}

} // namespace quillory
