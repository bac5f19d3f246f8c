#pragma once

#include "core/utils/app_log_file_appender.h"
#include "core/utils/app_log_sink.h"
#include "core/utils/serial_worker_thread.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillory {

// Writes entries to the live log file on a thread of its own, so the GUI thread never waits for
// the disk. Appends run one at a time in the order of write(), so entries reach the file whole and
// in logging order even across a rotation.
class FileAppLogSink final : public AppLogSink {
public:
    // Called on the sink thread when an append fails. It must not log: the logger would feed on
    // its own failure. The default prints the problem, and the entry with it, to standard error.
    using FailureReporter = std::function<void(const QString& problem)>;

    explicit FileAppLogSink(const QString& liveFilePath, FailureReporter reportFailure = {});
    // Waits for the queued appends.
    ~FileAppLogSink() override;

    const QString& liveFilePath() const { return appender_.liveFilePath(); }

    // Encodes the entry now and appends it on the sink thread. A failed append is reported and
    // the next one is tried as usual. Ignored after close().
    void write(const AppLogEntry& entry) override;
    QCoro::Task<> flush() override;
    QCoro::Task<> close() override;

private:
    const AppLogFileAppender appender_;
    const FailureReporter reportFailure_;
    bool closed_ = false;
    SerialWorkerThread worker_; // last: its jobs use the members above, so it stops first
};

// "logs" inside the application-support directory, or nothing when the platform has none.
std::optional<QString> defaultAppLogDirectoryPath();

// A sink on "quillory.log" in `directoryPath`, creating the directory with any missing parents.
// Throws QuilloryError when the directory cannot be created.
std::unique_ptr<FileAppLogSink> createAppLogFileSink(const QString& directoryPath,
                                                     FileAppLogSink::FailureReporter reportFailure = {});

// The sink on the default log directory, or nullptr when there is none.
std::unique_ptr<FileAppLogSink> createDefaultAppLogFileSink();

} // namespace quillory
