/*
 * Performs one manual sync and condenses its result into the outcome for the caller. The steps run
 * strictly in sequence: the orchestrator's run, the update of the resolution state, the count of
 * failed mutations, and the building of the outcome.
 */
#include "application/services/sync/manual_sync_service.h"

#include "application/services/sync/sync_orchestrator.h"
#include "application/services/sync/sync_resolution_state_controller.h"

namespace quillory {
namespace {

// The switch has no default, so compilers that check enum switches can point out a phase added
// later. Such a phase would be reported as skipped.
ManualSyncPullPhase pullPhaseOf(SyncOrchestratorPullPhase phase)
{
    switch (phase) {
    case SyncOrchestratorPullPhase::completed:
        return ManualSyncPullPhase::completed;
    case SyncOrchestratorPullPhase::failed:
        return ManualSyncPullPhase::failed;
    case SyncOrchestratorPullPhase::skipped:
        break;
    }
    return ManualSyncPullPhase::skipped;
}

} // namespace

LocalManualSyncService::LocalManualSyncService(SyncOrchestrator& orchestrator,
                                               SyncResolutionStateController& resolution,
                                               FailedMutationCounter countFailedMutations)
    : orchestrator_(orchestrator)
    , resolution_(resolution)
    , countFailedMutations_(std::move(countFailedMutations))
{
}

QCoro::Task<ManualSyncOutcome> LocalManualSyncService::syncNow()
{
    const SyncOrchestratorRequest request{SyncOrchestratorTrigger::manualSync};
    QCoro::Task<SyncOrchestratorRunResult> run = orchestrator_.run(request);
    const SyncOrchestratorRunResult result = co_await std::move(run);
    // The resolution state is updated before the count, so it has the run's result even if
    // counting throws. Counting after the run lets the number include mutations that failed during
    // it.
    resolution_.applyRunResult(request, result);
    QCoro::Task<qint64> counted = countFailedMutations_();
    const qint64 failedMutationCount = co_await std::move(counted);
    co_return outcomeOf(result, failedMutationCount);
}

ManualSyncOutcome LocalManualSyncService::outcomeOf(const SyncOrchestratorRunResult& result, qint64 failedMutationCount)
{
    // Designated initializers must follow the declaration order of the fields, so reordering
    // ManualSyncOutcome affects this list too.
    ManualSyncOutcome outcome{
        .disposition = result.disposition,
        .localContent = result.localContent,
        .state = result.state,
        .failedMutationCount = failedMutationCount,
    };
    // Without a normal sync the pull disposition stays empty, and isNotConfiguredOrAuthenticated()
    // can then be true only through blockedNotConfigured.
    if (const std::optional<SyncOrchestratorNormalSyncResult>& normal = result.normalSync) {
        const LocalSyncPushResult& totals = normal->pushSummary.totals;
        outcome.summary = ManualSyncSummary{
            .successCount = totals.successCount,
            .autoHandledConflictCount = totals.autoHandledConflictCount,
            .retryableFailureCount = totals.retryableFailureCount,
            .permanentFailureCount = totals.permanentFailureCount,
            .unsupportedCount = totals.unsupportedCount,
        };
        outcome.pushDisposition = normal->pushDisposition;
        outcome.pullPhase = pullPhaseOf(normal->pullPhase);
        outcome.pullDisposition = normal->pullDisposition;
        outcome.pullResult = normal->pullResult;
    }
    return outcome;
}

} // namespace quillory
