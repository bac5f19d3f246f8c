#pragma once

#include "application/services/editor/background_work_tracker.h"
#include "application/services/editor/prompt_write_follow_up.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quillory {

class AppDatabase;
class DialogSyncMutationRecorder;
class PromptSession;
class SingleShotTimer;
class TimerFactory;

// The heavier work that follows an autosave write, held back until typing pauses: 2 s after the
// last write the prompt's change is recorded for sync (the sync checkpoint) and its full-text row
// is replaced. At most one prompt is pending for each; scheduling another replaces it. It follows
// the session: a write schedules, a removal drops, and typing drops an index refresh that the
// next write will schedule again.
class CheckpointAndIndexRefreshScheduler final : public QObject {
public:
    static constexpr int kDelayMs = 2000;

    // Without `checkpointsEnabled` (a build without a sync push address) no checkpoint is ever
    // scheduled; the index upkeep runs all the same. Work fired by a timer runs on `tracker`, and
    // its failure goes to `onTimerFailure` (it is not retried: the next write schedules it again).
    CheckpointAndIndexRefreshScheduler(PromptSession& session, AppDatabase& database,
                                       std::shared_ptr<const DialogSyncMutationRecorder> mutations,
                                       TimerFactory& timers, BackgroundWorkTracker& tracker, bool checkpointsEnabled,
                                       BackgroundWorkTracker::FailureHandler onTimerFailure, QObject* parent = nullptr);
    ~CheckpointAndIndexRefreshScheduler() override;

    bool checkpointsEnabled() const { return checkpointsEnabled_; }

    const std::optional<QString>& pendingCheckpointDialogId() const { return pendingCheckpointDialogId_; }
    void scheduleCheckpoint(const QString& dialogId);
    // Records the pending checkpoint now: the prompt's draft text as its row holds it. A prompt
    // whose row is gone records nothing.
    QCoro::Task<> flushPendingCheckpoint();
    // Records the prompt's create at once when sync does not know the prompt yet (nothing without
    // checkpoints).
    QCoro::Task<> recordCreateNowIfUnknown(QString dialogId);
    // Drops the prompt's pending checkpoint unrecorded.
    void clearPendingCheckpointFor(const QString& dialogId);
    // The checkpoint waits for the next flush instead of its timer.
    void cancelCheckpointTimer();

    const std::optional<QString>& pendingIndexRefreshDialogId() const { return pendingIndexRefreshDialogId_; }
    void scheduleIndexRefresh(const QString& dialogId);
    QCoro::Task<> flushPendingIndexRefresh();
    void clearPendingIndexRefreshFor(const QString& dialogId);
    // Replaces the prompt's row at once (removes it when the prompt is gone or hidden).
    QCoro::Task<> refreshIndexNow(QString dialogId);

    // Both timers stop; pending work is dropped unwritten.
    void cancelTimers();

private:
    QCoro::Task<> recordCheckpointNow(QString dialogId);
    void onWritten(const QString& dialogId, PromptWriteFollowUp followUp);

    AppDatabase& database_;
    std::shared_ptr<const DialogSyncMutationRecorder> mutations_;
    BackgroundWorkTracker& tracker_;
    const bool checkpointsEnabled_;
    BackgroundWorkTracker::FailureHandler onTimerFailure_;
    std::unique_ptr<SingleShotTimer> checkpointTimer_;
    std::unique_ptr<SingleShotTimer> indexRefreshTimer_;
    std::optional<QString> pendingCheckpointDialogId_;
    std::optional<QString> pendingIndexRefreshDialogId_;
};

} // namespace quillory
