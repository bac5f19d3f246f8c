#include "application/services/sync/local_sync_foreground_push_coordinator.h"

#include "application/services/legal/cloud_access_gate.h"
#include "application/services/sync/local_sync_push_service.h"
#include "application/services/sync/sync_push_context_provider.h"
#include "infrastructure/network/sync/sync_access_token_provider.h"
#include "infrastructure/network/sync/sync_generation_mismatch_exception.h"
#include "infrastructure/network/sync/sync_legal_acceptance_required_exception.h"

namespace quillory {
namespace {

ForegroundSyncPushOutcome outcome(ForegroundSyncPushDisposition disposition)
{
    return {disposition, std::nullopt};
}

} // namespace

LocalSyncForegroundPushCoordinator::LocalSyncForegroundPushCoordinator(LocalSyncPushService& push,
                                                                       SyncPushContextProvider& contexts,
                                                                       SyncAccessTokenProvider& tokens,
                                                                       CloudAccessGate& legal)
    : push_(push)
    , contexts_(contexts)
    , tokens_(tokens)
    , legal_(legal)
{
}

QCoro::Task<ForegroundSyncPushOutcome> LocalSyncForegroundPushCoordinator::pushNowIfConfigured(bool manual)
{
    QCoro::Task<std::optional<SyncPushContext>> readContext = contexts_.getCurrentContext();
    const std::optional<SyncPushContext> context = co_await std::move(readContext);
    if (!context || context->accountId.trimmed().isEmpty() || context->deviceId.trimmed().isEmpty()) {
        co_return outcome(ForegroundSyncPushDisposition::skippedMissingContext);
    }

    QCoro::Task<LegalCloudAccessResult> checkLegal = legal_.checkCloudAccess(false);
    const LegalCloudAccessResult legal = co_await std::move(checkLegal);
    if (!legal.isAllowed()) {
        co_return outcome(legal.disposition == LegalCloudAccessDisposition::acceptanceRequired
                              ? ForegroundSyncPushDisposition::blockedLegalAcceptanceRequired
                              : ForegroundSyncPushDisposition::blockedLegalStatusUnavailable);
    }

    // Only asked for here; the transport fetches the token itself.
    QCoro::Task<std::optional<QString>> readToken = tokens_.getAccessToken();
    const std::optional<QString> token = co_await std::move(readToken);
    if (!token || token->trimmed().isEmpty()) {
        co_return outcome(ForegroundSyncPushDisposition::skippedMissingToken);
    }

    try {
        QCoro::Task<LocalSyncPushResult> pass =
            push_.pushReadyMutations(context->accountId, context->deviceId, context->deviceDisplayName, manual);
        const LocalSyncPushResult result = co_await std::move(pass);
        co_return ForegroundSyncPushOutcome{ForegroundSyncPushDisposition::pushed, result};
    } catch (const SyncLegalAcceptanceRequiredException&) {
        legal_.markAcceptanceRequired(std::current_exception());
        co_return outcome(ForegroundSyncPushDisposition::blockedLegalAcceptanceRequired);
    } catch (const SyncGenerationMismatchException&) {
        co_return outcome(ForegroundSyncPushDisposition::blockedGenerationMismatch);
    }
}

} // namespace quillory
