#pragma once

#include "application/services/sync/sync_orchestrator_request.h"
#include "application/services/sync/sync_orchestrator_run_result.h"

#include <QObject>
#include <QString>

#include <optional>

namespace quillory {

enum class SyncResolutionStateReason { sourceChoice, syncRecovery };

// Sync is paused until the user decides how the local library and the cloud's meet.
struct SyncResolutionState {
    SyncResolutionStateReason reason = SyncResolutionStateReason::sourceChoice;
    std::optional<QString> userEmail;

    friend bool operator==(const SyncResolutionState&, const SyncResolutionState&) = default;
};

// Follows the outcomes of sync runs and publishes whether sync waits for the user; the workspace
// shows its paused-sync banner from it.
class SyncResolutionStateController final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<SyncResolutionState>& state() const { return state_; }
    void applyRunResult(const SyncOrchestratorRequest& request, const SyncOrchestratorRunResult& result);

signals:
    void changed();

private:
    void publish(std::optional<SyncResolutionState> state);

    std::optional<SyncResolutionState> state_;
};

} // namespace quillory
