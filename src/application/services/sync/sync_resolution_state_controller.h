#pragma once

#include "application/services/sync/sync_orchestrator_request.h"
#include "application/services/sync/sync_orchestrator_run_result.h"
#include "application/services/sync/sync_resolution_state.h"

#include <QObject>

#include <optional>

namespace quillory {

class AuthSessionManager;
class Clock;
class LibrarySyncBindingController;

// Keeps the one decision sync waits for (a source choice or a recovery) for the signed-in account
// and the library's binding, and publishes it to the views: the workspace's paused-sync banner and
// its resolution dialog. Every starter of a sync run hands the run's result to applyRunResult; a
// later run that syncs for the same account and binding drops the decision, and so does a change
// of account or binding that it no longer matches. One per storage scope.
class SyncResolutionStateController final : public QObject {
    Q_OBJECT

public:
    SyncResolutionStateController(AuthSessionManager& sessions, LibrarySyncBindingController& binding,
                                  const Clock& clock, QObject* parent = nullptr);
    ~SyncResolutionStateController() override;
    SyncResolutionStateController(const SyncResolutionStateController&) = delete;
    SyncResolutionStateController& operator=(const SyncResolutionStateController&) = delete;

    // None while sync waits for nothing.
    const std::optional<SyncResolutionState>& state() const { return state_; }
    // Publishes, clears or keeps the decision after one run, by its disposition: runs that only
    // kept working offline or exported a backup leave it as it was.
    void applyRunResult(const SyncOrchestratorRequest& request, const SyncOrchestratorRunResult& result);
    void clear();
    // Clears only a decision made for the account signed in now and the library's current binding.
    void clearForCurrentContext();
    // Stops following the account and the binding, and notifies nobody any more.
    void dispose();
    bool isDisposed() const { return disposed_; }

signals:
    // The decision was published (also when only its updatedAt moved) or cleared.
    void changed();

private:
    void publishResolution(const SyncOrchestratorRunResult& result);
    bool matchesCurrentContext(const SyncResolutionState& state) const;
    void handleContextChanged();
    void notify();

    AuthSessionManager& sessions_;
    LibrarySyncBindingController& binding_;
    const Clock& clock_;
    std::optional<SyncResolutionState> state_;
    bool disposed_ = false;
};

} // namespace quillory
