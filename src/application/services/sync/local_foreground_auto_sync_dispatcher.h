#pragma once

#include "application/services/sync/foreground_auto_sync_dispatcher.h"

#include <QtGlobal>

#include <memory>

namespace quillory {

class Clock;
class PendingMutationRepository;
class SyncOrchestrator;
class SyncResolutionStateController;
class TimerFactory;

// Starts sync runs by itself while the workspace is open: 3 s after the outbox last changed with
// queued work, when the earliest scheduled retry falls due, and when a push claim's lease runs out.
// One run at a time, each with the trigger foregroundAuto, its result handed to the resolution
// state.
//
// It never loops without a pause, whatever the server answers. A run is followed at once by
// another only when new local work (a higher enqueue sequence than any seen before) arrived while
// it ran and it synced; the outbox changes a run makes itself (claims and their release) start
// nothing. After a failed or blocked run the next start waits for a new edit (and its 3 s) or for a
// wake-up that was still in the future when the run ended, and no wake-up fires sooner than 3 s
// after the last run ended.
class LocalForegroundAutoSyncDispatcher final : public ForegroundAutoSyncDispatcher {
public:
    static constexpr qint64 debounceMs = 3'000;

    LocalForegroundAutoSyncDispatcher(const PendingMutationRepository& outbox, SyncOrchestrator& orchestrator,
                                      SyncResolutionStateController& resolution, const Clock& clock,
                                      TimerFactory& timers);
    // Disposes: no timer set before fires a run afterwards.
    ~LocalForegroundAutoSyncDispatcher() override;
    LocalForegroundAutoSyncDispatcher(const LocalForegroundAutoSyncDispatcher&) = delete;
    LocalForegroundAutoSyncDispatcher& operator=(const LocalForegroundAutoSyncDispatcher&) = delete;

    QCoro::Task<void> flushNowIfNeeded() override;
    // Stops the timers and the outbox watch. A run under way is not interrupted; its pass ends
    // after it without touching the outbox again.
    void dispose() override;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace quillory
