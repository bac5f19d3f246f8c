/*
 * Wraps a single change in a one-element run, awaits the applier and turns the outcome's stored
 * failure back into an exception for the awaiting test.
 */
#include "support/pulled_change_application.h"

#include "application/services/sync/canonical_sync_snapshot_applier.h"

#include <exception>
#include <vector>

namespace quillory::testing {

QCoro::Task<SyncPullApplyDisposition> applyPulledChange(CanonicalSyncSnapshotApplier& applier, QString accountId,
                                                        SyncPullChange change, QString deviceId,
                                                        QString deviceDisplayName)
{
    std::vector<SyncPullChange> run;
    run.push_back(std::move(change));
    QCoro::Task<WriteRunOutcome<SyncPullApplyDisposition>> applying =
        applier.applyRun(std::move(accountId), std::move(run), std::move(deviceId), std::move(deviceDisplayName));
    const WriteRunOutcome<SyncPullApplyDisposition> outcome = co_await std::move(applying);
    // Checked before the values are read, since the single disposition is taken only from a run
    // that did not fail.
    if (outcome.failure) {
        std::rethrow_exception(outcome.failure);
    }
    co_return outcome.values.front();
}

} // namespace quillory::testing
