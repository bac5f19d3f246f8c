/*
 * Works off the recorded file deletions in rounds. runCleanup() joins or creates the pending round
 * and waits at its gate, drainRounds() takes the rounds one after another, and runRound() walks
 * the jobs and arms the retry timer, which leads back to runCleanup() through the library
 * operation queue. The round state is plain data for the GUI thread, while the write counter is
 * atomic because the database worker raises it. Since dispose() can run during a wait, runRound()
 * tests disposed_ again before it goes on to further work.
 */
#include "application/services/sync/attachment_cleanup_queue.h"

#include "application/services/sync/attachment_cleanup_retry_delay.h"
#include "application/services/sync/library_operation_coordinator.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/storage/attachment_storage_service.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace quillory {
namespace {

// A missing value loses to a present one: 500 and 300 give 300, none and 300 give 300, and two
// missing values give none.
std::optional<qint64> earlier(std::optional<qint64> current, std::optional<qint64> candidate)
{
    if (!candidate) {
        return current;
    }
    return current ? std::min(*current, *candidate) : candidate;
}

} // namespace

std::shared_ptr<AttachmentCleanupQueue> AttachmentCleanupQueue::create(AppDatabase& database,
                                                                       AttachmentStorageService& attachmentStorage,
                                                                       LibraryOperationCoordinator& libraryOperations,
                                                                       const Clock& clock, TimerFactory& timers)
{
    // The constructor is private, so std::make_shared cannot call it. The timer is added
    // afterwards because its callback needs a weak pointer, which exists only once a shared
    // pointer owns the queue.
    std::shared_ptr<AttachmentCleanupQueue> queue(
        new AttachmentCleanupQueue(database, attachmentStorage, libraryOperations, clock));
    // The timer holds no strong reference: a disposed queue that nothing else holds simply goes.
    queue->retryTimer_ = timers.createSingleShot([weak = std::weak_ptr<AttachmentCleanupQueue>(queue)] {
        if (const std::shared_ptr<AttachmentCleanupQueue> self = weak.lock(); self && !self->disposed_) {
            self->runQueued([](std::exception_ptr error) {
                AppLogger::instance().warning(QStringLiteral("pending attachment cleanup retry failed"),
                                              QStringLiteral("sync"), LogDetails::object(), exceptionText(error));
            });
        }
    });
    return queue;
}

AttachmentCleanupQueue::AttachmentCleanupQueue(AppDatabase& database, AttachmentStorageService& attachmentStorage,
                                               LibraryOperationCoordinator& libraryOperations, const Clock& clock)
    : attachmentStorage_(attachmentStorage)
    , libraryOperations_(libraryOperations)
    , clock_(clock)
    , jobs_(database, clock)
    , connection_(&database.connection())
{
    jobWritesListener_ = database.connection().workerListeners().add({AttachmentCleanupJobsTable::spec().sqlName()},
                                                                     [writes = jobWrites_] { ++*writes; });
}

bool AttachmentCleanupQueue::knownToHaveNoJobs() const
{
    // An unset optional equals no number, so the answer is false until a run has found the table
    // empty, even while the counter is still 0.
    return emptyAsOfJobWrites_ == jobWrites_->load();
}

void AttachmentCleanupQueue::scheduleInCurrentTransaction(WriteContext& context,
                                                          const AttachmentPathsByDialogId& pathsByDialogId) const
{
    jobs_.scheduleInCurrentTransaction(context, pathsByDialogId);
}

QCoro::Task<void> AttachmentCleanupQueue::runCleanup()
{
    // Lives in the coroutine frame and keeps the queue alive across the wait below.
    const std::shared_ptr<AttachmentCleanupQueue> self = shared_from_this();
    if (disposed_ || knownToHaveNoJobs()) {
        co_return;
    }
    // The round being run is no longer in pendingRound_. If A calls first and B and C call while
    // A's round runs, B creates a second round and C joins it.
    if (!pendingRound_) {
        pendingRound_ = std::make_shared<Round>();
    }
    const std::shared_ptr<Round> round = pendingRound_;
    if (!draining_) {
        // Set before the start because drainRounds() clears it at its end; if the drain finished
        // within start(), setting it afterwards would leave it true and no later round would be
        // drained.
        draining_ = true;
        background_.start([self] { return self->drainRounds(); }, {});
    }
    std::shared_ptr<AsyncGate> finished = round->finished;
    co_await finished->wait();
    // Everyone who waited on this round gets the same error.
    if (round->error) {
        std::rethrow_exception(round->error);
    }
}

QCoro::Task<void> AttachmentCleanupQueue::drainRounds()
{
    const std::shared_ptr<AttachmentCleanupQueue> self = shared_from_this();
    while (pendingRound_) {
        // Taking the round out before it runs closes it to newcomers, who might have committed
        // jobs after its listing.
        const std::shared_ptr<Round> round = std::exchange(pendingRound_, nullptr);
        if (!disposed_) {
            try {
                QCoro::Task<void> run = runRound();
                co_await std::move(run);
            } catch (...) {
                // Kept on the round for its waiters, so that a failed round does not stop the loop
                // from reaching the next one.
                round->error = std::current_exception();
            }
        }
        // Opened after a failure and after disposal too, as otherwise the callers of that round
        // would wait forever.
        round->finished->open();
    }
    // Nothing suspends between the last test of pendingRound_ and this line, so no call on the GUI
    // thread can add a round that finds the drain still marked as running and is then left behind.
    draining_ = false;
}

QCoro::Task<void> AttachmentCleanupQueue::runRound()
{
    // Taken before the listing is queued: a job write counted by then has committed before the
    // worker reads the table, one counted later moves the count past what an empty table records.
    const quint64 jobWritesBefore = jobWrites_->load();
    QCoro::Task<std::vector<AttachmentCleanupJob>> listing = jobs_.listOldestFirst();
    const std::vector<AttachmentCleanupJob> jobs = co_await std::move(listing);
    // If the counter stood at 7 and the table was empty, 7 is stored. A job written during the
    // listing moves the counter to 8, so the next call runs again.
    emptyAsOfJobWrites_ = jobs.empty() ? std::optional<quint64>(jobWritesBefore) : std::nullopt;
    std::optional<qint64> nextAttemptAt;
    for (const AttachmentCleanupJob& job : jobs) {
        if (disposed_) {
            co_return;
        }
        // A job that is not due keeps its row and only adds its time to the search for the
        // earliest retry.
        if (!AttachmentCleanupRetryDelay::isDue(job, clock_.nowMs())) {
            nextAttemptAt = earlier(nextAttemptAt, AttachmentCleanupRetryDelay::nextAttemptAt(job));
            continue;
        }
        QCoro::Task<bool> referenceCheck = jobs_.isStoragePathReferenced(job.storagePath);
        const bool referenced = co_await std::move(referenceCheck);
        if (disposed_) {
            co_return;
        }
        if (!referenced) {
            QCoro::Task<std::optional<QString>> deletion = deleteStoredFile(job.storagePath);
            const std::optional<QString> failure = co_await std::move(deletion);
            if (disposed_) {
                co_return;
            }
            if (failure) {
                // Count and time are fixed once so that the recorded attempt and the timer agree:
                // a job with 2 failures is recorded with 3, and its retry time is attemptedAt plus
                // the delay for 3.
                const qint64 attemptCount = job.attemptCount + 1;
                const qint64 attemptedAt = clock_.nowMs();
                QCoro::Task<int> record =
                    jobs_.recordFailedAttempt(job.storagePath, attemptCount, attemptedAt, *failure);
                co_await std::move(record);
                if (disposed_) {
                    co_return;
                }
                AppLogger::instance().warning(QStringLiteral("confirmed local delete attachment cleanup failed"),
                                              QStringLiteral("sync"),
                                              LogDetails{{"dialogId", job.dialogId.toStdString()},
                                                         {"storagePath", job.storagePath.toStdString()},
                                                         {"attemptCount", attemptCount}},
                                              *failure);
                nextAttemptAt = earlier(nextAttemptAt,
                                        attemptedAt + AttachmentCleanupRetryDelay::afterFailedAttempts(attemptCount));
                continue;
            }
        }
        // Reached when the file was dealt with or its path is referenced again. A failed deletion
        // has left through the continue above and keeps its job.
        QCoro::Task<int> removal = jobs_.deleteJob(job.storagePath);
        co_await std::move(removal);
    }
    if (!disposed_) {
        armRetryTimer(nextAttemptAt);
    }
}

// The path is taken by value so that the coroutine owns it while it waits.
QCoro::Task<std::optional<QString>> AttachmentCleanupQueue::deleteStoredFile(QString storagePath)
{
    try {
        // The file work runs on the thread pool; this resumes on the GUI thread.
        QCoro::Task<StoredFileDeletion> deletion = attachmentStorage_.deleteStoredFile(storagePath);
        const StoredFileDeletion outcome = co_await std::move(deletion);
        // A refusal arrives as a result, not an exception, and is turned into text so that it is
        // recorded and retried like any other failure.
        if (outcome == StoredFileDeletion::refused) {
            co_return QStringLiteral("Refused to delete %1: only regular files inside the attachments directory are "
                                     "deleted.")
                .arg(storagePath);
        }
        co_return std::nullopt;
    } catch (...) {
        // Returning the text instead of throwing lets the round go on to the remaining jobs.
        co_return exceptionText(std::current_exception());
    }
}

void AttachmentCleanupQueue::armRetryTimer(std::optional<qint64> nextAttemptAt)
{
    // No job is waiting for a retry, so a timer armed by an earlier round is stopped.
    if (!nextAttemptAt) {
        retryTimer_->stop();
        return;
    }
    // With the next attempt at 5000, a clock at 3000 gives a wait of 2000 and a clock at 6000
    // gives 0. The upper bound keeps the cast to int in range; a wait cut short there ends in a
    // round that finds the job not due and arms the timer again.
    const qint64 wait = std::clamp<qint64>(*nextAttemptAt - clock_.nowMs(), 0, std::numeric_limits<int>::max());
    retryTimer_->start(static_cast<int>(wait));
}

void AttachmentCleanupQueue::resumeAtStartup()
{
    if (disposed_) {
        return;
    }
    runQueued([](std::exception_ptr error) {
        AppLogger::instance().warning(QStringLiteral("pending attachment cleanup could not resume at startup"),
                                      QStringLiteral("storage"), LogDetails::object(), exceptionText(error));
    });
}

void AttachmentCleanupQueue::runQueued(std::function<void(std::exception_ptr)> onFailure)
{
    // Held by both lambdas, so the queue outlives its time in the library operation queue.
    // runCleanup() tests disposed_ again when its turn comes.
    const std::shared_ptr<AttachmentCleanupQueue> self = shared_from_this();
    background_.start(
        [self] {
            return self->libraryOperations_.enqueue([self](LibraryOperationContext) { return self->runCleanup(); });
        },
        std::move(onFailure));
}

QCoro::Task<void> AttachmentCleanupQueue::waitUntilIdle()
{
    const std::shared_ptr<AttachmentCleanupQueue> self = shared_from_this();
    QCoro::Task<void> idle = background_.waitUntilIdle();
    co_await std::move(idle);
}

void AttachmentCleanupQueue::dispose()
{
    disposed_ = true;
    if (connection_ && jobWritesListener_ != 0) {
        // The exchange zeroes the key, so a second dispose() does not remove the listener again,
        // and the QPointer is null if the connection is already gone.
        connection_->workerListeners().remove(std::exchange(jobWritesListener_, 0));
    }
    if (retryTimer_) {
        retryTimer_->stop();
    }
}

} // namespace quillory
