/*
 * Draws two verdicts from a finished manual sync: whether it achieved anything, and whether it
 * could not even start for lack of setup or access. The second builds on the first and works by
 * exclusion, so the order of its tests matters.
 */
#include "application/services/sync/manual_sync_outcome.h"

namespace quillory {

bool ManualSyncOutcome::didPerformUsefulSyncWork() const
{
    // A run without a pull result counts as 0 applied changes, so the push totals alone decide.
    const qint64 applied = pullResult ? pullResult->appliedCount : 0;
    return summary.successCount >= 1 || summary.autoHandledConflictCount >= 1 || applied >= 1;
}

bool ManualSyncOutcome::isNotConfiguredOrAuthenticated() const
{
    using Disposition = SyncOrchestratorResultDisposition;
    using Push = ForegroundSyncPushDisposition;
    using Pull = ForegroundSyncPullDisposition;
    // This disposition settles the answer before the totals are looked at.
    if (disposition == Disposition::blockedNotConfigured) {
        return true;
    }
    if (didPerformUsefulSyncWork() || disposition == Disposition::needsSyncRecovery) {
        return false;
    }
    // A run that reached the server's gates, or failed on the way, was configured.
    const auto pushIs = [this](Push value) { return pushDisposition == value; };
    const auto pullIs = [this](Pull value) { return pullDisposition == value; };
    if (pushIs(Push::blockedGenerationMismatch) || pullIs(Pull::blockedGenerationMismatch) ||
        disposition == Disposition::blockedLegal || pushIs(Push::blockedLegalAcceptanceRequired) ||
        pullIs(Pull::blockedLegalAcceptanceRequired) || pushIs(Push::blockedLegalStatusUnavailable) ||
        pullIs(Pull::blockedLegalStatusUnavailable) || disposition == Disposition::failed) {
        return false;
    }
    // Failed mutations are work the user has to hear about, even when no token is at hand now.
    const bool nothingFailed = summary.retryableFailureCount == 0 && summary.permanentFailureCount == 0 &&
                               summary.unsupportedCount == 0 && failedMutationCount == 0;
    // An absent push disposition counts as skipped, but an absent pull disposition matches none of
    // the values below. A default-constructed outcome therefore gives false, while adding
    // skippedMissingToken as its pull disposition gives true.
    const bool pushSkippedForAccess =
        !pushDisposition || pushIs(Push::skippedMissingContext) || pushIs(Push::skippedMissingToken);
    const bool pullSkippedForAccess =
        pullIs(Pull::skippedMissingContext) || pullIs(Pull::skippedMissingToken) || pullIs(Pull::skippedNotConfigured);
    return nothingFailed && pullPhase == ManualSyncPullPhase::skipped && pushSkippedForAccess && pullSkippedForAccess;
}

} // namespace quillory
