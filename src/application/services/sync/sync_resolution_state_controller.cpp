#include "application/services/sync/sync_resolution_state_controller.h"

namespace quillory {

void SyncResolutionStateController::applyRunResult(const SyncOrchestratorRequest&,
                                                   const SyncOrchestratorRunResult& result)
{
    using Disposition = SyncOrchestratorResultDisposition;
    switch (result.disposition) {
    case Disposition::needsSourceChoice:
        publish(SyncResolutionState{SyncResolutionStateReason::sourceChoice, std::nullopt});
        break;
    case Disposition::needsSyncRecovery:
        publish(SyncResolutionState{SyncResolutionStateReason::syncRecovery, std::nullopt});
        break;
    case Disposition::blockedNotConfigured:
    case Disposition::blockedAccountMismatch:
    case Disposition::synced:
    case Disposition::noOp:
    case Disposition::promotedLocalLibrary:
    case Disposition::pulledCloudLibrary:
        // Without accounts every run belongs to the one local context.
        publish(std::nullopt);
        break;
    case Disposition::blockedLegal:
    case Disposition::blockedRestoreInProgress:
    case Disposition::failed:
        break;
    }
}

void SyncResolutionStateController::publish(std::optional<SyncResolutionState> state)
{
    if (state_ == state) {
        return;
    }
    state_ = std::move(state);
    emit changed();
}

} // namespace quillory
