#pragma once

#include "infrastructure/update/linux_app_image_update_process.h"

#include <QProcess>

namespace quillory {

// A QProcess whose output channels are drained into bounded collections as data arrives.
class IoLinuxAppImageUpdateProcess final : public LinuxAppImageUpdateProcess {
public:
    // Starts the process and waits until it runs; throws LinuxAppImageUpdateLaunchError.
    static QCoro::Task<std::unique_ptr<IoLinuxAppImageUpdateProcess>>
    start(const QString& executable, const QStringList& arguments, const QString& workingDirectory);
    ~IoLinuxAppImageUpdateProcess() override;

    QCoro::Task<std::optional<int>> waitForExit(std::chrono::milliseconds timeout) override;
    bool kill() override;
    const BoundedProcessOutput& standardOutput() const override { return stdout_; }
    const BoundedProcessOutput& standardError() const override { return stderr_; }

private:
    IoLinuxAppImageUpdateProcess() = default;

    void drain();

    QProcess process_;
    BoundedProcessOutput stdout_;
    BoundedProcessOutput stderr_;
};

} // namespace quillory
