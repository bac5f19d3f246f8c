#pragma once

#include "application/services/editor/background_work_tracker.h"
#include "core/utils/async_gate.h"
#include "core/utils/clock.h"
#include "core/utils/timer_factory.h"
#include "domain/models/local_delete_purge_result.h"
#include "infrastructure/database/worker_change_listeners.h"
#include "infrastructure/repositories/sync/attachment_cleanup_job_repository.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>

namespace quillory {

class AppDatabase;
class AttachmentStorageService;
class DatabaseConnection;
class LibraryOperationCoordinator;

// Deletes the stored files of removed attachment rows once the transaction that removed them has
// committed. The jobs are recorded in that transaction (scheduleInCurrentTransaction); a run works
// them oldest first: a path that an attachment row names again only loses its job, any other file
// is deleted through the storage layer, which deletes nothing but regular files below
// "attachments", and then its job goes.
//
// A deletion that fails or is refused stays as a job with its attempt recorded and logged, and is
// left alone by later runs until its retry delay has passed; a timer starts a run through the
// library operation queue when the earliest delay ends.
//
// One run at a time: a call made while a run is going waits for the run after it, so a caller's
// freshly committed jobs are always looked at, and no file is attempted twice at once.
//
// Nearly always there is no job at all, yet a run is asked for after every pulled change. So the
// queue counts the committed writes to the job table (on the database worker, right after each
// commit, whoever wrote), and once a run has found the table empty, later calls return at once
// until the count moves on: they would read an empty table.
//
// Lives on the GUI thread and is shared by its running tasks; dispose() before the database or
// the storage service goes, after which runs stop at their next step.
class AttachmentCleanupQueue final : public std::enable_shared_from_this<AttachmentCleanupQueue> {
public:
    static std::shared_ptr<AttachmentCleanupQueue> create(AppDatabase& database,
                                                          AttachmentStorageService& attachmentStorage,
                                                          LibraryOperationCoordinator& libraryOperations,
                                                          const Clock& clock, TimerFactory& timers);

    AttachmentCleanupQueue(const AttachmentCleanupQueue&) = delete;
    AttachmentCleanupQueue& operator=(const AttachmentCleanupQueue&) = delete;

    // Inside the caller's transaction; may run on the database worker.
    void scheduleInCurrentTransaction(WriteContext& context, const AttachmentPathsByDialogId& pathsByDialogId) const;

    // Completes when a run that started after this call has ended. Fails only when the database
    // fails; failed file deletions are recorded on their jobs instead.
    QCoro::Task<void> runCleanup();

    // Hands one run to the library operation queue and returns without waiting for it. A failure
    // is logged as a "storage" warning.
    void resumeAtStartup();

    // Completes when no run, queued hand-over or timer retry is in progress.
    QCoro::Task<void> waitUntilIdle();

    void dispose();
    bool isDisposed() const { return disposed_; }

private:
    // One run and everyone waiting for it.
    struct Round {
        std::shared_ptr<AsyncGate> finished = AsyncGate::create();
        std::exception_ptr error;
    };

    AttachmentCleanupQueue(AppDatabase& database, AttachmentStorageService& attachmentStorage,
                           LibraryOperationCoordinator& libraryOperations, const Clock& clock);

    // Whether a run that found no job has seen every job write committed since.
    bool knownToHaveNoJobs() const;
    QCoro::Task<void> drainRounds();
    QCoro::Task<void> runRound();
    // The failure's text, or none when the file is gone.
    QCoro::Task<std::optional<QString>> deleteStoredFile(QString storagePath);
    void armRetryTimer(std::optional<qint64> nextAttemptAt);
    void runQueued(std::function<void(std::exception_ptr)> onFailure);

    AttachmentStorageService& attachmentStorage_;
    LibraryOperationCoordinator& libraryOperations_;
    const Clock& clock_;
    AttachmentCleanupJobRepository jobs_;
    std::unique_ptr<SingleShotTimer> retryTimer_;
    BackgroundWorkTracker background_;
    // The run that starts next, shared by every caller that came after the current one started.
    std::shared_ptr<Round> pendingRound_;
    bool draining_ = false;
    bool disposed_ = false;
    QPointer<DatabaseConnection> connection_;
    WorkerChangeListeners::Key jobWritesListener_ = 0;
    // Shared with the listener, which may still be called on the worker once the queue is gone.
    std::shared_ptr<std::atomic<quint64>> jobWrites_ = std::make_shared<std::atomic<quint64>>(0);
    // The count of job writes when a run that found the table empty read it.
    std::optional<quint64> emptyAsOfJobWrites_;
};

} // namespace quillory
