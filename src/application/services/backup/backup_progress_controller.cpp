/*
 * Turns byte counts from worker threads into one observable value. A reporter drops repeated
 * percentages on the calling thread and posts the rest to the main thread, where the run number
 * raised by start() and finish() decides whether they still count.
 */
#include "application/services/backup/backup_progress_controller.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <memory>

namespace quillory {

BackupProgressController::BackupProgressController(QObject* parent)
    : QObject(parent)
{
}

void BackupProgressController::start(BackupProgress::Operation operation)
{
    ++run_;
    apply({operation, 0, 0});
}

void BackupProgressController::finish()
{
    // Reports still in the event queue carry the old number, so they cannot bring the progress
    // back after this reset.
    ++run_;
    apply({});
}

BackupProgressCallback BackupProgressController::reporterFor(BackupProgress::Operation operation)
{
    QPointer<BackupProgressController> self(this);
    const quint64 run = run_;
    auto lastPercent = std::make_shared<std::atomic<int>>(-1);
    return [self, run, operation, lastPercent](qint64 doneBytes, qint64 totalBytes) {
        const BackupProgress progress{operation, doneBytes, totalBytes};
        // Starting from -1 lets a first report of 0 percent through. Of 1000 bytes, 5, 9 and 10
        // give 0, 0 and 1, so the second is skipped.
        if (lastPercent->exchange(progress.percent()) == progress.percent()) {
            return;
        }
        // Posted to the application object: `self` is only looked at on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, run, progress] {
                if (self && self->run_ == run) {
                    self->apply(progress);
                }
            },
            Qt::QueuedConnection);
    };
}

void BackupProgressController::apply(BackupProgress progress)
{
    if (progress == value_) {
        return;
    }
    value_ = progress;
    emit changed();
}

} // namespace quillory
