#pragma once

#include "application/services/sync/sync_push_context.h"

#include <qcoro/qcorotask.h>

#include <variant>

namespace quillory {

class CloudAccessGate;
class SyncAccessTokenProvider;
class SyncPushContextProvider;

// Why a push or pull pass must not run.
enum class SyncPassRefusal { missingContext, legalAcceptanceRequired, legalStatusUnavailable, missingToken };

// The checks in front of every push and pull pass, in a fixed order: a signed-in account with a
// device identity for the bound library, then legal access (a cached allowance will do), then an
// access token. A missing context is reported even when the token is missing too. Errors of the
// three collaborators reach the caller.
class SyncPassGate {
public:
    SyncPassGate(SyncPushContextProvider& contexts, SyncAccessTokenProvider& tokens, CloudAccessGate& legal);

    // The context the pass runs for, or the first refusal.
    QCoro::Task<std::variant<SyncPushContext, SyncPassRefusal>> check();

    CloudAccessGate& legal() { return legal_; }

private:
    SyncPushContextProvider& contexts_;
    SyncAccessTokenProvider& tokens_;
    CloudAccessGate& legal_;
};

} // namespace quillory
