/*
 * Runs the three checks in front of a sync pass one after another and stops at the first that
 * refuses, so the legal gate is not asked without a usable context, nor the token provider without
 * legal access. The result is either the context that was read at the start or one refusal.
 */
#include "application/services/sync/sync_pass_gate.h"

#include "application/services/legal/cloud_access_gate.h"
#include "application/services/sync/sync_push_context_provider.h"
#include "infrastructure/network/sync/sync_access_token_provider.h"

namespace quillory {

SyncPassGate::SyncPassGate(SyncPushContextProvider& contexts, SyncAccessTokenProvider& tokens, CloudAccessGate& legal)
    : contexts_(contexts)
    , tokens_(tokens)
    , legal_(legal)
{
}

QCoro::Task<std::variant<SyncPushContext, SyncPassRefusal>> SyncPassGate::check()
{
    QCoro::Task<std::optional<SyncPushContext>> readContext = contexts_.getCurrentContext();
    const std::optional<SyncPushContext> context = co_await std::move(readContext);
    // Ids made of blanks count as absent, so a context with a blank account or device is refused
    // like a missing one.
    if (!context || context->accountId.trimmed().isEmpty() || context->deviceId.trimmed().isEmpty()) {
        co_return SyncPassRefusal::missingContext;
    }

    QCoro::Task<LegalCloudAccessResult> checkLegal = legal_.checkCloudAccess(false);
    const LegalCloudAccessResult legal = co_await std::move(checkLegal);
    if (!legal.isAllowed()) {
        // A refusal other than acceptanceRequired is reported as an unavailable status.
        co_return legal.disposition == LegalCloudAccessDisposition::acceptanceRequired
            ? SyncPassRefusal::legalAcceptanceRequired
            : SyncPassRefusal::legalStatusUnavailable;
    }

    // Only asked for here; the transport asks the provider again for every request.
    QCoro::Task<std::optional<QString>> readToken = tokens_.getAccessToken();
    const std::optional<QString> token = co_await std::move(readToken);
    if (!token || token->trimmed().isEmpty()) {
        co_return SyncPassRefusal::missingToken;
    }
    co_return *context;
}

} // namespace quillory
