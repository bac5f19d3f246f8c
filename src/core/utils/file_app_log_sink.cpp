/*
 * Moves log writing off the calling thread: write() encodes an entry and posts an append job to
 * the worker, while flush() and close() await the worker's drain. The free functions choose the
 * directory, create it and build the sink on its live file. Jobs never touch closed_, so it needs
 * no lock while the sink's callers stay on one thread.
 */
#include "core/utils/file_app_log_sink.h"

#include "core/quillory_error.h"
#include "core/utils/standard_error.h"

#include <QDir>
#include <QStandardPaths>

#include <qcoro/qcorofuture.h>

namespace quillory {
namespace {

const QString kLogDirectoryName = QStringLiteral("logs");
const QString kLiveFileName = QStringLiteral("quillory.log");

void printAppendFailure(const QString& problem)
{
    StandardError::writeLine(QStringLiteral("app log append failed: ") + problem);
}

} // namespace

// An empty reporter is replaced here, so a job can call reportFailure_ without checking it.
FileAppLogSink::FileAppLogSink(const QString& liveFilePath, FailureReporter reportFailure)
    : appender_(liveFilePath)
    , reportFailure_(reportFailure ? std::move(reportFailure) : printAppendFailure)
{
}

FileAppLogSink::~FileAppLogSink() = default;

void FileAppLogSink::write(const AppLogEntry& entry)
{
    if (closed_) {
        return;
    }
    // The job owns the encoded bytes, so the entry need not outlive write().
    worker_.post([this, bytes = formatAppLogEntry(entry).toUtf8()] {
        if (const auto problem = appender_.append(bytes)) {
            // The entry itself goes with the report: a failure that the user meets is never lost
            // just because the log file cannot be written.
            reportFailure_(QStringLiteral("%1; entry: %2").arg(*problem, QString::fromUtf8(bytes).trimmed()));
        }
    });
}

QCoro::Task<> FileAppLogSink::flush()
{
    co_await worker_.drained();
}

QCoro::Task<> FileAppLogSink::close()
{
    // Set before the wait, so an entry arriving while the queue drains is dropped instead of
    // joining it.
    closed_ = true;
    co_await worker_.drained();
}

std::optional<QString> defaultAppLogDirectoryPath()
{
    const QString supportDirectory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (supportDirectory.isEmpty()) {
        return std::nullopt;
    }
    return QDir(supportDirectory).filePath(kLogDirectoryName);
}

std::unique_ptr<FileAppLogSink> createAppLogFileSink(const QString& directoryPath,
                                                     FileAppLogSink::FailureReporter reportFailure)
{
    // mkpath also succeeds when the directory already exists.
    if (!QDir().mkpath(directoryPath)) {
        throw QuilloryError(QStringLiteral("Could not create the log directory %1.").arg(directoryPath));
    }
    return std::make_unique<FileAppLogSink>(QDir(directoryPath).filePath(kLiveFileName), std::move(reportFailure));
}

std::unique_ptr<FileAppLogSink> createDefaultAppLogFileSink()
{
    const auto directory = defaultAppLogDirectoryPath();
    if (!directory) {
        return nullptr;
    }
    return createAppLogFileSink(*directory);
}

} // namespace quillory
