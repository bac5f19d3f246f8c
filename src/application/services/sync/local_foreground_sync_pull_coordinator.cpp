#include "application/services/sync/local_foreground_sync_pull_coordinator.h"

#include "application/services/legal/cloud_access_gate.h"
#include "application/services/sync/local_sync_pull_service.h"
#include "application/services/sync/sync_push_context_provider.h"
#include "infrastructure/network/sync/sync_access_token_provider.h"
#include "infrastructure/network/sync/sync_generation_mismatch_exception.h"
#include "infrastructure/network/sync/sync_legal_acceptance_required_exception.h"

namespace quillory {
namespace {

ForegroundSyncPullOutcome outcome(ForegroundSyncPullDisposition disposition)
{
    return {disposition, std::nullopt};
}

} // namespace

LocalForegroundSyncPullCoordinator::LocalForegroundSyncPullCoordinator(LocalSyncPullService& pull,
                                                                       SyncPushContextProvider& contexts,
                                                                       SyncAccessTokenProvider& tokens,
                                                                       CloudAccessGate& legal)
    : pull_(pull)
    , contexts_(contexts)
    , tokens_(tokens)
    , legal_(legal)
{
}

QCoro::Task<ForegroundSyncPullOutcome> LocalForegroundSyncPullCoordinator::pullNowIfConfigured(SyncPullTrigger)
{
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
        needsAnotherPass_ = false;
        QCoro::Task<ForegroundSyncPullOutcome> pass = runGatedPass();
        last = co_await std::move(pass);
    } while (needsAnotherPass_);
    co_return last;
}

QCoro::Task<ForegroundSyncPullOutcome> LocalForegroundSyncPullCoordinator::runGatedPass()
{
    QCoro::Task<std::optional<SyncPushContext>> readContext = contexts_.getCurrentContext();
    const std::optional<SyncPushContext> context = co_await std::move(readContext);
    if (!context || context->accountId.trimmed().isEmpty() || context->deviceId.trimmed().isEmpty()) {
        co_return outcome(ForegroundSyncPullDisposition::skippedMissingContext);
    }

    QCoro::Task<LegalCloudAccessResult> checkLegal = legal_.checkCloudAccess(false);
    const LegalCloudAccessResult legal = co_await std::move(checkLegal);
    if (!legal.isAllowed()) {
        co_return outcome(legal.disposition == LegalCloudAccessDisposition::acceptanceRequired
                              ? ForegroundSyncPullDisposition::blockedLegalAcceptanceRequired
                              : ForegroundSyncPullDisposition::blockedLegalStatusUnavailable);
    }

    // Only asked for here; the transport asks the provider again for every request.
    QCoro::Task<std::optional<QString>> readToken = tokens_.getAccessToken();
    const std::optional<QString> token = co_await std::move(readToken);
    if (!token || token->trimmed().isEmpty()) {
        co_return outcome(ForegroundSyncPullDisposition::skippedMissingToken);
    }

    try {
        QCoro::Task<LocalSyncPullResult> pass =
            pull_.pullChanges(context->accountId, pageLimit, context->deviceId, context->deviceDisplayName);
        const LocalSyncPullResult result = co_await std::move(pass);
        co_return ForegroundSyncPullOutcome{ForegroundSyncPullDisposition::pulled, result};
    } catch (const SyncLegalAcceptanceRequiredException&) {
        legal_.markAcceptanceRequired(std::current_exception());
        co_return outcome(ForegroundSyncPullDisposition::blockedLegalAcceptanceRequired);
    } catch (const SyncGenerationMismatchException&) {
        co_return outcome(ForegroundSyncPullDisposition::blockedGenerationMismatch);
    }
}

} // namespace quillory
