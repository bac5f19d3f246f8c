#pragma once

#include "application/services/lifecycle/app_lifecycle_state.h"
#include "application/services/sync/sync_orchestrator_request.h"

#include <QObject>

namespace quillory {

class AppLifecycleObserver;
class SyncOrchestrator;
class SyncResolutionStateController;

// Asks for a best-effort sync once the workspace has been drawn, and whenever the application
// returns to the foreground, while pulls are enabled. Runs are not awaited; their outcome goes to
// the resolution state controller.
class ForegroundPullLifecycleBridge final : public QObject {
    Q_OBJECT

public:
    ForegroundPullLifecycleBridge(AppLifecycleObserver& lifecycle, SyncOrchestrator& orchestrator,
                                  SyncResolutionStateController* resolution, bool pullEnabled,
                                  QObject* parent = nullptr);

    // The workspace has been shown: the start-up pull follows after the next frame.
    void start();
    bool isPullEnabled() const { return pullEnabled_; }
    // Enabling pulls schedules the start-up pull again.
    void setPullEnabled(bool enabled);

private:
    void scheduleStartupPull();
    void didChangeAppLifecycleState(AppLifecycleState state);
    void triggerBestEffortPull(SyncOrchestratorTrigger trigger);

    SyncOrchestrator& orchestrator_;
    SyncResolutionStateController* resolution_;
    bool pullEnabled_;
    bool started_ = false;
    bool startupPullScheduled_ = false;
};

} // namespace quillory
