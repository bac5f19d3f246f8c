#pragma once

#include "application/services/sync/foreground_sync_push_coordinator.h"

namespace quillory {

// The push of a build without sync addresses: nobody to push for.
class DisabledForegroundSyncPushCoordinator final : public ForegroundSyncPushCoordinator {
public:
    QCoro::Task<ForegroundSyncPushOutcome> pushNowIfConfigured(bool manual) override;
};

} // namespace quillory
