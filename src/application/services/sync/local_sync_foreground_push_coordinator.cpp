/*
 * Turns a request to push into one outcome. The gate's check yields either a push context or a
 * refusal: a refusal ends the call before the push service is touched, while a context supplies
 * the account and device values for a single pass. A required legal acceptance or a generation
 * mismatch met during that pass becomes a blocked disposition too.
 */
#include "application/services/sync/local_sync_foreground_push_coordinator.h"

#include "application/services/legal/cloud_access_gate.h"
#include "application/services/sync/local_sync_push_service.h"
#include "infrastructure/network/sync/sync_generation_mismatch_exception.h"
#include "infrastructure/network/sync/sync_legal_acceptance_required_exception.h"

namespace quillory {
namespace {

// Leaves the pass result empty; only the pushed outcome carries one.
ForegroundSyncPushOutcome outcome(ForegroundSyncPushDisposition disposition)
{
    return {disposition, std::nullopt};
}

ForegroundSyncPushDisposition pushDispositionFor(SyncPassRefusal refusal)
{
    switch (refusal) {
    case SyncPassRefusal::missingContext:
        return ForegroundSyncPushDisposition::skippedMissingContext;
    case SyncPassRefusal::legalAcceptanceRequired:
        return ForegroundSyncPushDisposition::blockedLegalAcceptanceRequired;
    case SyncPassRefusal::legalStatusUnavailable:
        return ForegroundSyncPushDisposition::blockedLegalStatusUnavailable;
    case SyncPassRefusal::missingToken:
        return ForegroundSyncPushDisposition::skippedMissingToken;
    }
    // Reached only by a value that no case above names.
    return ForegroundSyncPushDisposition::skippedMissingContext;
}

} // namespace

LocalSyncForegroundPushCoordinator::LocalSyncForegroundPushCoordinator(LocalSyncPushService& push,
                                                                       SyncPushContextProvider& contexts,
                                                                       SyncAccessTokenProvider& tokens,
                                                                       CloudAccessGate& legal)
    : push_(push)
    , gate_(contexts, tokens, legal)
{
}

QCoro::Task<ForegroundSyncPushOutcome> LocalSyncForegroundPushCoordinator::pushNowIfConfigured(bool manual)
{
    QCoro::Task<std::variant<SyncPushContext, SyncPassRefusal>> check = gate_.check();
    const std::variant<SyncPushContext, SyncPassRefusal> cleared = co_await std::move(check);
    if (const auto* refusal = std::get_if<SyncPassRefusal>(&cleared)) {
        co_return outcome(pushDispositionFor(*refusal));
    }
    // The variant lives in the coroutine frame, so this reference stays valid across the await
    // below.
    const SyncPushContext& context = std::get<SyncPushContext>(cleared);

    try {
        QCoro::Task<LocalSyncPushResult> pass =
            push_.pushReadyMutations(context.accountId, context.deviceId, context.deviceDisplayName, manual);
        const LocalSyncPushResult result = co_await std::move(pass);
        co_return ForegroundSyncPushOutcome{ForegroundSyncPushDisposition::pushed, result};
    } catch (const SyncLegalAcceptanceRequiredException&) {
        // The gate had let this pass through, so a refusal met during the push is reported back to
        // it. std::current_exception() yields that refusal only while the handler is active.
        gate_.legal().markAcceptanceRequired(std::current_exception());
        co_return outcome(ForegroundSyncPushDisposition::blockedLegalAcceptanceRequired);
    } catch (const SyncGenerationMismatchException&) {
        co_return outcome(ForegroundSyncPushDisposition::blockedGenerationMismatch);
    }
}

} // namespace quillory
