#pragma once

#include "application/services/sync/foreground_sync_pull_coordinator.h"

namespace quillory {

// Stands in when the build has no pull address: every pull is "not configured".
class DisabledForegroundSyncPullCoordinator final : public ForegroundSyncPullCoordinator {
public:
    QCoro::Task<ForegroundSyncPullOutcome> pullNowIfConfigured(SyncPullTrigger trigger) override;
};

} // namespace quillory
