/*
 * Saves successive versions of one file on a thread of its own, keeping only the newest content
 * that waits. write() fills the pending slot, and run() takes it and writes without holding the
 * lock. Failures are collected under mutex_ and handed to the handler by reportFailures, from a
 * queued call or from waitForWrites.
 */
#include "infrastructure/storage/background_file_writer.h"

#include "infrastructure/storage/app_storage_exception.h"
#include "infrastructure/storage/atomic_file_writer.h"

#include <QMetaObject>

#include <exception>

#include <utility>

namespace quillory {

BackgroundFileWriter::BackgroundFileWriter(QString filePath, FailureHandler onFailure)
    : filePath_(std::move(filePath))
    , onFailure_(std::move(onFailure))
    , thread_([this] { run(); })
{
}

BackgroundFileWriter::~BackgroundFileWriter()
{
    // Lets the last content reach the disk and reports its failure before the thread is told to
    // stop.
    waitForWrites();
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void BackgroundFileWriter::write(QByteArray content)
{
    {
        const std::lock_guard lock(mutex_);
        // Replaces content not yet taken: if B and C arrive while A is being written, only A and C
        // are written.
        pending_ = std::move(content);
    }
    changed_.notify_all();
}

void BackgroundFileWriter::waitForWrites()
{
    {
        std::unique_lock lock(mutex_);
        // Both tests are needed, as the slot is already empty while its content is being written.
        changed_.wait(lock, [this] { return !pending_ && !writing_; });
    }
    reportFailures();
}

void BackgroundFileWriter::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return pending_ || stopping_; });
        // Reached with nothing pending only when stopping, so content still waiting is written
        // before the thread ends.
        if (!pending_) {
            return;
        }
        const QByteArray content = *std::exchange(pending_, std::nullopt);
        writing_ = true;
        lock.unlock();
        std::optional<QString> failure;
        try {
            // Whole or not at all: a full disk or a crash mid-write leaves the last good file.
            AtomicFileWriter::writeBytes(content, filePath_);
        } catch (const AppStorageException& error) {
            failure = error.message();
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        lock.lock();
        writing_ = false;
        // Said once until a write succeeds again: a folder that cannot be written fails every save.
        if (failure && !lastFailed_) {
            failures_.push_back(*failure);
            QMetaObject::invokeMethod(
                &ownerThread_, [this] { reportFailures(); }, Qt::QueuedConnection);
        }
        lastFailed_ = failure.has_value();
        changed_.notify_all();
    }
}

void BackgroundFileWriter::reportFailures()
{
    std::vector<QString> failures;
    {
        const std::lock_guard lock(mutex_);
        // Swapping hands each failure out once, and the handler runs without the lock, so it may
        // call write().
        failures.swap(failures_);
    }
    if (onFailure_) {
        for (const QString& failure : failures) {
            onFailure_(failure);
        }
    }
}

} // namespace quillory
