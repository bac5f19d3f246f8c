/*
 * Delays sync checkpoints and search index updates behind two independent timers, each with one
 * pending dialog id. Session signals set or clear those ids, and a timer or an explicit flush
 * takes the id and queues a database write for it. Timer-driven flushes go through the tracker, so
 * its owner can wait for them. Stopping a timer and clearing its id are separate steps: an id left
 * without a running timer is still handled by the next flush.
 */
#include "application/services/editor/checkpoint_and_index_refresh_scheduler.h"

#include "application/services/editor/dialog_sync_mutation_recorder.h"
#include "application/services/editor/prompt_session.h"
#include "core/utils/timer_factory.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/search_repository.h"

#include <utility>

namespace quillory {

CheckpointAndIndexRefreshScheduler::CheckpointAndIndexRefreshScheduler(
    PromptSession& session, AppDatabase& database, std::shared_ptr<const DialogSyncMutationRecorder> mutations,
    TimerFactory& timers, BackgroundWorkTracker& tracker, bool checkpointsEnabled,
    BackgroundWorkTracker::FailureHandler onTimerFailure, QObject* parent)
    : QObject(parent)
    , database_(database)
    , mutations_(std::move(mutations))
    , tracker_(tracker)
    , checkpointsEnabled_(checkpointsEnabled)
    , onTimerFailure_(std::move(onTimerFailure))
{
    // The callback captures this object, as does the work it starts, so the scheduler has to be
    // alive when the timer fires.
    checkpointTimer_ = timers.createSingleShot(
        [this] { tracker_.start([this] { return flushPendingCheckpoint(); }, onTimerFailure_); });
    indexRefreshTimer_ = timers.createSingleShot(
        [this] { tracker_.start([this] { return flushPendingIndexRefresh(); }, onTimerFailure_); });
    connect(&session, &PromptSession::written, this, &CheckpointAndIndexRefreshScheduler::onWritten);
    connect(&session, &PromptSession::removed, this, [this](const QString& dialogId) {
        clearPendingCheckpointFor(dialogId);
        clearPendingIndexRefreshFor(dialogId);
    });
    // What the closed prompt still had pending is dropped; another prompt's checkpoint waits for
    // the next flush.
    connect(&session, &PromptSession::closed, this, [this](const QString& dialogId) {
        // The timer stops whichever dialog is pending, but only the closed dialog's id is cleared.
        // If A closes while B is pending, B keeps its id and no longer has a timer.
        cancelCheckpointTimer();
        if (!dialogId.isEmpty()) {
            clearPendingCheckpointFor(dialogId);
        }
    });
    // The write that follows the typing schedules the refresh again, with the new text.
    connect(&session, &PromptSession::typed, this, [this, &session](const QString& dialogId) {
        // Without unwritten text no write is due that would schedule the refresh again, so
        // dropping it here would leave the index stale.
        if (session.hasUnwrittenText()) {
            clearPendingIndexRefreshFor(dialogId);
        }
    });
}

void CheckpointAndIndexRefreshScheduler::onWritten(const QString& dialogId, PromptWriteFollowUp followUp)
{
    // Each test excludes the one value that rules its work out, so any follow-up other than the
    // two "only" values schedules both.
    if (followUp != PromptWriteFollowUp::indexRefreshOnly) {
        scheduleCheckpoint(dialogId);
    }
    if (followUp != PromptWriteFollowUp::checkpointOnly) {
        scheduleIndexRefresh(dialogId);
    }
}

CheckpointAndIndexRefreshScheduler::~CheckpointAndIndexRefreshScheduler() = default;

void CheckpointAndIndexRefreshScheduler::scheduleCheckpoint(const QString& dialogId)
{
    if (!checkpointsEnabled_) {
        return;
    }
    pendingCheckpointDialogId_ = dialogId;
    // Starting again pushes the deadline back: writes at 0 s and 1.5 s lead to one checkpoint at
    // 3.5 s.
    checkpointTimer_->start(kDelayMs);
}

QCoro::Task<> CheckpointAndIndexRefreshScheduler::flushPendingCheckpoint()
{
    // Stopped first, so that an explicit flush does not leave a timer running for work already
    // taken.
    checkpointTimer_->stop();
    if (!pendingCheckpointDialogId_) {
        co_return;
    }
    // The id is cleared before anything is awaited. A checkpoint scheduled while this one is being
    // written therefore stays pending, and a second flush in that time does not record the same
    // one twice. A failed write does not put the id back.
    QCoro::Task<> record = recordCheckpointNow(*std::exchange(pendingCheckpointDialogId_, std::nullopt));
    co_await std::move(record);
}

// The row is read and recorded in one job: once issued, a closing database still runs it.
QCoro::Task<> CheckpointAndIndexRefreshScheduler::recordCheckpointNow(QString dialogId)
{
    if (!checkpointsEnabled_) {
        co_return;
    }
    // The job holds its own share of the recorder and a copy of the id, so it needs nothing from
    // this object once it is queued.
    std::function<void(WriteContext&)> record = [mutations = mutations_, dialogId](WriteContext& context) {
        if (const std::optional<Dialog> row = DialogRepository::getById(context.connection(), dialogId)) {
            mutations->recordIfNeeded(context, *row, true, false);
        }
    };
    QCoro::Task<void> job = database_.write<void>(std::move(record));
    co_await std::move(job);
}

QCoro::Task<> CheckpointAndIndexRefreshScheduler::recordCreateNowIfUnknown(QString dialogId)
{
    if (!checkpointsEnabled_) {
        co_return;
    }
    // The row is looked up inside the job, so a create is recorded with the content the row has
    // when the job runs, and a row deleted by then records nothing.
    std::function<void(WriteContext&)> record = [mutations = mutations_, dialogId](WriteContext& context) {
        if (const std::optional<Dialog> row = DialogRepository::getById(context.connection(), dialogId)) {
            mutations->recordCreateIfUnknown(context, *row);
        }
    };
    QCoro::Task<void> job = database_.write<void>(std::move(record));
    co_await std::move(job);
}

void CheckpointAndIndexRefreshScheduler::clearPendingCheckpointFor(const QString& dialogId)
{
    // Another dialog's pending checkpoint and its timer are left running, because both are shared
    // by whichever dialog was scheduled last.
    if (pendingCheckpointDialogId_ == dialogId) {
        pendingCheckpointDialogId_.reset();
        checkpointTimer_->stop();
    }
}

void CheckpointAndIndexRefreshScheduler::cancelCheckpointTimer()
{
    // The pending id is kept on purpose, which is what separates this from
    // clearPendingCheckpointFor.
    checkpointTimer_->stop();
}

void CheckpointAndIndexRefreshScheduler::scheduleIndexRefresh(const QString& dialogId)
{
    // Not tied to checkpointsEnabled_, since the local search index is needed without sync too.
    pendingIndexRefreshDialogId_ = dialogId;
    indexRefreshTimer_->start(kDelayMs);
}

QCoro::Task<> CheckpointAndIndexRefreshScheduler::flushPendingIndexRefresh()
{
    indexRefreshTimer_->stop();
    if (!pendingIndexRefreshDialogId_) {
        co_return;
    }
    // Taken before the write for the same reason as in flushPendingCheckpoint: a refresh scheduled
    // meanwhile must survive this one.
    const QString dialogId = *std::exchange(pendingIndexRefreshDialogId_, std::nullopt);
    QCoro::Task<void> job = database_.write<void>(
        [dialogId](WriteContext& context) { SearchRepository::syncDialogIndex(context, dialogId); });
    co_await std::move(job);
}

void CheckpointAndIndexRefreshScheduler::clearPendingIndexRefreshFor(const QString& dialogId)
{
    if (pendingIndexRefreshDialogId_ == dialogId) {
        pendingIndexRefreshDialogId_.reset();
        indexRefreshTimer_->stop();
    }
}

QCoro::Task<> CheckpointAndIndexRefreshScheduler::refreshIndexNow(QString dialogId)
{
    // This write covers the pending refresh, so its timer would only repeat the work. A refresh
    // pending for another dialog stays.
    clearPendingIndexRefreshFor(dialogId);
    QCoro::Task<void> job = database_.write<void>(
        [dialogId](WriteContext& context) { SearchRepository::syncDialogIndex(context, dialogId); });
    co_await std::move(job);
}

void CheckpointAndIndexRefreshScheduler::cancelTimers()
{
    // Only the timers stop here; the pending ids stay set, so a later explicit flush would still
    // find them.
    checkpointTimer_->stop();
    indexRefreshTimer_->stop();
}

} // namespace quillory
