/*
 * Delays two follow-ups of a prompt write, the sync record and the search index refresh, and runs
 * them as detached tasks. Each kind has one timer and one slot for a waiting dialog id. The
 * session's signals fill and empty the slots: a write schedules, while removal, closing and new
 * typing withdraw work. A flush stops the timer, takes the id out of the slot and only then waits
 * for the database, so the same id is not handled twice.
 */
#include "application/services/editor/dialog_sync_scheduler.h"

#include "application/services/editor/dialog_sync_mutation_recorder.h"
#include "application/services/editor/prompt_session.h"
#include "core/utils/timer_factory.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/search_repository.h"

#include <utility>

namespace quillory {

DialogSyncScheduler::DialogSyncScheduler(PromptSession& session, AppDatabase& database,
                                         std::shared_ptr<const DialogSyncMutationRecorder> mutations,
                                         TimerFactory& timers, DetachedTaskTracker& tracker, bool checkpointsEnabled,
                                         DetachedTaskTracker::FailureHandler onTimerFailure, QObject* parent)
    : QObject(parent)
    , database_(database)
    , mutations_(std::move(mutations))
    , tracker_(tracker)
    , checkpointsEnabled_(checkpointsEnabled)
    , onTimerFailure_(std::move(onTimerFailure))
{
    // A timer callback cannot await, so the tracker runs the flush as a detached task and passes
    // its failure to onTimerFailure_.
    checkpointTimer_ = timers.createSingleShot(
        [this] { tracker_.start([this] { return flushPendingCheckpoint(); }, onTimerFailure_); });
    indexSyncTimer_ = timers.createSingleShot(
        [this] { tracker_.start([this] { return flushPendingIndexSync(); }, onTimerFailure_); });
    connect(&session, &PromptSession::written, this, &DialogSyncScheduler::onWritten);
    connect(&session, &PromptSession::removed, this, [this](const QString& dialogId) {
        clearPendingCheckpointFor(dialogId);
        clearPendingIndexSyncFor(dialogId);
    });
    // What the closed prompt still had pending is dropped; another prompt's checkpoint waits for
    // the next flush.
    connect(&session, &PromptSession::closed, this, [this](const QString& dialogId) {
        cancelCheckpointTimer();
        if (!dialogId.isEmpty()) {
            clearPendingCheckpointFor(dialogId);
        }
    });
    // The write that follows the typing schedules the refresh again, with the new text.
    connect(&session, &PromptSession::typed, this, [this, &session](const QString& dialogId) {
        if (session.hasUnwrittenText()) {
            clearPendingIndexSyncFor(dialogId);
        }
    });
}

void DialogSyncScheduler::onWritten(const QString& dialogId, PromptWriteFollowUp followUp)
{
    // The two tests are independent: each follow-up value named here rules out the other kind of
    // work, and a value matching neither schedules both.
    if (followUp != PromptWriteFollowUp::indexRefreshOnly) {
        scheduleCheckpoint(dialogId);
    }
    if (followUp != PromptWriteFollowUp::checkpointOnly) {
        scheduleIndexSync(dialogId);
    }
}

DialogSyncScheduler::~DialogSyncScheduler() = default;

void DialogSyncScheduler::scheduleCheckpoint(const QString& dialogId)
{
    // With checkpoints disabled the slot stays empty, so a later flush finds nothing to do.
    if (!checkpointsEnabled_) {
        return;
    }
    pendingCheckpointDialogId_ = dialogId;
    checkpointTimer_->start(kDelayMs);
}

QCoro::Task<> DialogSyncScheduler::flushPendingCheckpoint()
{
    // A flush may be called before the delay is over; stopping the timer keeps it from firing for
    // work done here.
    checkpointTimer_->stop();
    if (!pendingCheckpointDialogId_) {
        co_return;
    }
    // The slot is emptied before the first wait, so an id scheduled while the write is running is
    // kept for the next flush and not wiped by this one.
    QCoro::Task<> record = recordCheckpointNow(*std::exchange(pendingCheckpointDialogId_, std::nullopt));
    co_await std::move(record);
}

// The row is read and recorded in one job: once issued, a closing database still runs it.
QCoro::Task<> DialogSyncScheduler::recordCheckpointNow(QString dialogId)
{
    if (!checkpointsEnabled_) {
        co_return;
    }
    // The job owns a share of the recorder and a copy of the id and does not capture the
    // scheduler, so it does not rely on the scheduler still being there when it runs.
    std::function<void(WriteContext&)> record = [mutations = mutations_, dialogId](WriteContext& context) {
        // A row deleted in the meantime gives no record. The flags ask for the draft text and not
        // for the status.
        if (const std::optional<Dialog> row = DialogRepository::getById(context.connection(), dialogId)) {
            mutations->recordIfNeeded(context, *row, true, false);
        }
    };
    QCoro::Task<void> job = database_.write<void>(std::move(record));
    co_await std::move(job);
}

// Works like recordCheckpointNow but records a create at most; for a dialog sync already knows,
// the job changes nothing.
QCoro::Task<> DialogSyncScheduler::recordCreateNowIfUnknown(QString dialogId)
{
    if (!checkpointsEnabled_) {
        co_return;
    }
    std::function<void(WriteContext&)> record = [mutations = mutations_, dialogId](WriteContext& context) {
        if (const std::optional<Dialog> row = DialogRepository::getById(context.connection(), dialogId)) {
            mutations->recordCreateIfUnknown(context, *row);
        }
    };
    QCoro::Task<void> job = database_.write<void>(std::move(record));
    co_await std::move(job);
}

void DialogSyncScheduler::clearPendingCheckpointFor(const QString& dialogId)
{
    // An empty slot compares unequal to every id, so the timer is stopped only when the waiting
    // checkpoint is this dialog's own.
    if (pendingCheckpointDialogId_ == dialogId) {
        pendingCheckpointDialogId_.reset();
        checkpointTimer_->stop();
    }
}

// Keeps the waiting id, so an explicit flush afterwards still records it.
// clearPendingCheckpointFor is the call that drops it.
void DialogSyncScheduler::cancelCheckpointTimer()
{
    checkpointTimer_->stop();
}

void DialogSyncScheduler::scheduleIndexSync(const QString& dialogId)
{
    pendingIndexSyncDialogId_ = dialogId;
    indexSyncTimer_->start(kDelayMs);
}

QCoro::Task<> DialogSyncScheduler::flushPendingIndexSync()
{
    indexSyncTimer_->stop();
    if (!pendingIndexSyncDialogId_) {
        co_return;
    }
    const QString dialogId = *std::exchange(pendingIndexSyncDialogId_, std::nullopt);
    QCoro::Task<void> job = database_.write<void>(
        [dialogId](WriteContext& context) { SearchRepository::syncDialogIndex(context, dialogId); });
    co_await std::move(job);
}

void DialogSyncScheduler::clearPendingIndexSyncFor(const QString& dialogId)
{
    if (pendingIndexSyncDialogId_ == dialogId) {
        pendingIndexSyncDialogId_.reset();
        indexSyncTimer_->stop();
    }
}

QCoro::Task<> DialogSyncScheduler::syncIndexNow(QString dialogId)
{
    // The refresh below covers the waiting one, which would only repeat the work.
    clearPendingIndexSyncFor(dialogId);
    QCoro::Task<void> job = database_.write<void>(
        [dialogId](WriteContext& context) { SearchRepository::syncDialogIndex(context, dialogId); });
    co_await std::move(job);
}

// Only the clocks stop; both slots keep their ids, and the flush methods can still carry the work
// out.
void DialogSyncScheduler::cancelTimers()
{
    checkpointTimer_->stop();
    indexSyncTimer_->stop();
}

} // namespace quillory
