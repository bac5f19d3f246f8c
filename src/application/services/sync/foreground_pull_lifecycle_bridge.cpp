/*
 * Turns two events, the workspace being shown and the application resuming, into sync runs whose
 * results feed the resolution state. Both paths end in triggerBestEffortPull, and both stay silent
 * until start() has been called and while pulls are off. The start-up path goes through a zero
 * timer, the resume path runs directly.
 */
#include "application/services/sync/foreground_pull_lifecycle_bridge.h"

#include "application/services/lifecycle/app_lifecycle_observer.h"
#include "application/services/sync/sync_orchestrator.h"
#include "application/services/sync/sync_resolution_state_controller.h"
#include "core/utils/unhandled_error_zone.h"

#include <QPointer>
#include <QTimer>

namespace quillory {

ForegroundPullLifecycleBridge::ForegroundPullLifecycleBridge(AppLifecycleObserver& lifecycle,
                                                             SyncOrchestrator& orchestrator,
                                                             SyncResolutionStateController* resolution,
                                                             bool pullEnabled, QObject* parent)
    : QObject(parent)
    , orchestrator_(orchestrator)
    , resolution_(resolution)
    , pullEnabled_(pullEnabled)
{
    connect(&lifecycle, &AppLifecycleObserver::stateChanged, this,
            &ForegroundPullLifecycleBridge::didChangeAppLifecycleState);
}

void ForegroundPullLifecycleBridge::start()
{
    if (started_) {
        return;
    }
    started_ = true;
    scheduleStartupPull();
}

void ForegroundPullLifecycleBridge::setPullEnabled(bool enabled)
{
    const bool wasEnabled = pullEnabled_;
    pullEnabled_ = enabled;
    // Only a change from off to on after start() schedules a pull; before start() the flag is just
    // stored.
    if (started_ && enabled && !wasEnabled) {
        scheduleStartupPull();
    }
}

void ForegroundPullLifecycleBridge::scheduleStartupPull()
{
    // One start-up pull answers every request made before it runs.
    if (startupPullScheduled_) {
        return;
    }
    startupPullScheduled_ = true;
    // A zero timer runs once the events queued now, the first paint among them, are handled.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the pull, so switching pulls off and on later can schedule another one.
        startupPullScheduled_ = false;
        // Read again here because pulls may have been switched off since the timer was set.
        if (pullEnabled_) {
            triggerBestEffortPull(SyncOrchestratorTrigger::startup);
        }
    });
}

void ForegroundPullLifecycleBridge::didChangeAppLifecycleState(AppLifecycleState state)
{
    if (state == AppLifecycleState::resumed && started_ && pullEnabled_) {
        triggerBestEffortPull(SyncOrchestratorTrigger::resume);
    }
}

void ForegroundPullLifecycleBridge::triggerBestEffortPull(SyncOrchestratorTrigger trigger)
{
    // The lambda captures nothing: captures would die with the closure at the end of this
    // statement, while parameters live in the coroutine frame.
    UnhandledErrorZone::guard([](QPointer<ForegroundPullLifecycleBridge> self, SyncOrchestrator& orchestrator,
                                 SyncOrchestratorRequest request) -> QCoro::Task<> {
        QCoro::Task<SyncOrchestratorRunResult> run = orchestrator.run(request);
        const SyncOrchestratorRunResult result = co_await std::move(run);
        // The bridge may be destroyed during the run; the result is then dropped.
        if (!self.isNull() && self->resolution_ != nullptr) {
            self->resolution_->applyRunResult(request, result);
        }
    }(this, orchestrator_, SyncOrchestratorRequest{trigger}));
}

} // namespace quillory
