/*
 * Turns a pull request into one or more gated passes and reports how the last one ended.
 * pullNowIfConfigured joins or starts the flight kept in inFlight_, whose body, runPasses, repeats
 * runGatedPass while needsAnotherPass_ is set. Each pass asks the gate afresh, so a later pass can
 * be refused although an earlier one pulled. Both shared members are used without a lock, so calls
 * belong on one thread.
 */
#include "application/services/sync/local_foreground_sync_pull_coordinator.h"

#include "application/services/legal/cloud_access_gate.h"
#include "application/services/sync/local_sync_pull_service.h"
#include "infrastructure/network/sync/sync_generation_mismatch_exception.h"
#include "infrastructure/network/sync/sync_legal_acceptance_required_exception.h"

namespace quillory {
namespace {

ForegroundSyncPullOutcome outcome(ForegroundSyncPullDisposition disposition)
{
    return {disposition, std::nullopt};
}

ForegroundSyncPullDisposition dispositionFor(SyncPassRefusal refusal)
{
    switch (refusal) {
    case SyncPassRefusal::missingContext:
        return ForegroundSyncPullDisposition::skippedMissingContext;
    case SyncPassRefusal::legalAcceptanceRequired:
        return ForegroundSyncPullDisposition::blockedLegalAcceptanceRequired;
    case SyncPassRefusal::legalStatusUnavailable:
        return ForegroundSyncPullDisposition::blockedLegalStatusUnavailable;
    case SyncPassRefusal::missingToken:
        return ForegroundSyncPullDisposition::skippedMissingToken;
    }
    // Reached only by a value outside the four enumerators; without a default label, a compiler
    // can still warn when a new refusal has no case.
    return ForegroundSyncPullDisposition::skippedMissingContext;
}

} // namespace

LocalForegroundSyncPullCoordinator::LocalForegroundSyncPullCoordinator(LocalSyncPullService& pull,
                                                                       SyncPushContextProvider& contexts,
                                                                       SyncAccessTokenProvider& tokens,
                                                                       CloudAccessGate& legal)
    : pull_(pull)
    , gate_(contexts, tokens, legal)
{
}

QCoro::Task<ForegroundSyncPullOutcome> LocalForegroundSyncPullCoordinator::pullNowIfConfigured(SyncPullTrigger)
{
    // Set before joining, because the running loop reads the flag when its current pass ends;
    // after the await that loop is already over. With no flight, the first pass serves this call
    // and no flag is needed.
    if (inFlight_) {
        needsAnotherPass_ = true;
    }
    QCoro::Task<ForegroundSyncPullOutcome> passes =
        SharedFlight<ForegroundSyncPullOutcome>::joinOrRun(inFlight_, [this] { return runPasses(); });
    co_return co_await std::move(passes);
}

QCoro::Task<ForegroundSyncPullOutcome> LocalForegroundSyncPullCoordinator::runPasses()
{
    ForegroundSyncPullOutcome last;
    do {
        // Cleared before the pass, not after it: a call arriving during the pass sets it again,
        // and clearing it later would lose that request. Two calls during pass 1 set the same
        // flag, so pass 2 serves both.
        needsAnotherPass_ = false;
        QCoro::Task<ForegroundSyncPullOutcome> pass = runGatedPass();
        last = co_await std::move(pass);
    } while (needsAnotherPass_);
    co_return last;
}

QCoro::Task<ForegroundSyncPullOutcome> LocalForegroundSyncPullCoordinator::runGatedPass()
{
    QCoro::Task<std::variant<SyncPushContext, SyncPassRefusal>> check = gate_.check();
    const std::variant<SyncPushContext, SyncPassRefusal> cleared = co_await std::move(check);
    if (const auto* refusal = std::get_if<SyncPassRefusal>(&cleared)) {
        co_return outcome(dispositionFor(*refusal));
    }
    // Points into cleared, which stays in the coroutine frame while the pull is awaited.
    const SyncPushContext* context = &std::get<SyncPushContext>(cleared);

    try {
        QCoro::Task<LocalSyncPullResult> pass =
            pull_.pullChanges(context->accountId, pageLimit, context->deviceId, context->deviceDisplayName);
        const LocalSyncPullResult result = co_await std::move(pass);
        co_return ForegroundSyncPullOutcome{ForegroundSyncPullDisposition::pulled, result};
    } catch (const SyncLegalAcceptanceRequiredException&) {
        // The pull can still meet this refusal after the gate let it through, so the gate's legal
        // side is told. The exception must be captured here, while it is being handled.
        gate_.legal().markAcceptanceRequired(std::current_exception());
        co_return outcome(ForegroundSyncPullDisposition::blockedLegalAcceptanceRequired);
    } catch (const SyncGenerationMismatchException&) {
        co_return outcome(ForegroundSyncPullDisposition::blockedGenerationMismatch);
    }
}

} // namespace quillory
