/*
 * Repeats the coordinator's push until a pass gives a reason to stop, adding up the passes that
 * found ready rows in one summary.
 */
#include "application/services/sync/sync_push_passes.h"

#include "application/services/sync/foreground_sync_push_coordinator.h"

namespace quillory {

QCoro::Task<SyncPushPasses::Outcome> SyncPushPasses::run(ForegroundSyncPushCoordinator& coordinator, bool manual)
{
    Outcome outcome;
    bool manualPass = manual;
    for (int pass = 0; pass < maxPasses; ++pass) {
        QCoro::Task<ForegroundSyncPushOutcome> push = coordinator.pushNowIfConfigured(manualPass);
        const ForegroundSyncPushOutcome pushed = co_await std::move(push);
        // A refusal after earlier passes leaves their summary in place, so an outcome can hold
        // both finished work and a disposition.
        if (pushed.disposition != ForegroundSyncPushDisposition::pushed) {
            outcome.stoppingDisposition = pushed.disposition;
            break;
        }
        const LocalSyncPushResult result = pushed.result.value_or(LocalSyncPushResult{});
        if (result.readyCount == 0) {
            break;
        }
        // Added before the checks below, so that the pass that ends the loop is counted too.
        outcome.summary.addPass(result);
        const bool failedOrSent = result.sentCount > 0 || result.retryableFailureCount > 0 ||
                                  result.permanentFailureCount > 0 || result.unsupportedCount > 0;
        if (!failedOrSent || result.bookedOnlyDueRetries()) {
            break;
        }
        manualPass = false;
    }
    co_return outcome;
}

} // namespace quillory
