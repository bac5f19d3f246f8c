#pragma once

#include "application/services/sync/foreground_sync_push_coordinator.h"
#include "application/services/sync/sync_pass_gate.h"

namespace quillory {

class CloudAccessGate;
class LocalSyncPushService;
class SyncAccessTokenProvider;
class SyncPushContextProvider;

// Runs a push pass only for a signed-in account with a device identity for the bound library, whose
// legal terms allow the cloud and who has an access token, in that order; the refusals that block
// sync become dispositions. Every other error reaches the caller, the pass having released its
// claims. Keeps no state between calls.
class LocalSyncForegroundPushCoordinator final : public ForegroundSyncPushCoordinator {
public:
    LocalSyncForegroundPushCoordinator(LocalSyncPushService& push, SyncPushContextProvider& contexts,
                                       SyncAccessTokenProvider& tokens, CloudAccessGate& legal);

    QCoro::Task<ForegroundSyncPushOutcome> pushNowIfConfigured(bool manual) override;

private:
    LocalSyncPushService& push_;
    SyncPassGate gate_;
};

} // namespace quillory
