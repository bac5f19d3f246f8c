#pragma once

#include "application/services/sync/foreground_sync_pull_coordinator.h"
#include "application/services/sync/sync_pass_gate.h"
#include "core/utils/shared_flight.h"

#include <memory>

namespace quillory {

class CloudAccessGate;
class LocalSyncPullService;
class SyncAccessTokenProvider;
class SyncPushContextProvider;

// Runs a pull pass only for a signed-in account with a device identity for the bound library,
// whose legal terms allow the cloud and who has an access token, in that order; the refusals
// that block sync become dispositions, every other error reaches the caller.
//
// Passes are single-flight: a call while a pass runs joins it and asks for exactly one more pass
// after it, however many calls arrive; every caller of that loop gets its last pass's outcome.
class LocalForegroundSyncPullCoordinator final : public ForegroundSyncPullCoordinator {
public:
    static constexpr qint64 pageLimit = 200;

    // Everything must outlive the coordinator and the tasks it hands out.
    LocalForegroundSyncPullCoordinator(LocalSyncPullService& pull, SyncPushContextProvider& contexts,
                                       SyncAccessTokenProvider& tokens, CloudAccessGate& legal);

    QCoro::Task<ForegroundSyncPullOutcome> pullNowIfConfigured(SyncPullTrigger trigger) override;

private:
    QCoro::Task<ForegroundSyncPullOutcome> runPasses();
    QCoro::Task<ForegroundSyncPullOutcome> runGatedPass();

    LocalSyncPullService& pull_;
    SyncPassGate gate_;
    std::shared_ptr<SharedFlight<ForegroundSyncPullOutcome>> inFlight_;
    bool needsAnotherPass_ = false;
};

} // namespace quillory
