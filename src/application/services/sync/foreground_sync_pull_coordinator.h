#pragma once

#include "application/services/sync/foreground_sync_pull_outcome.h"
#include "application/services/sync/sync_pull_trigger.h"

#include <qcoro/qcorotask.h>

namespace quillory {

// The gate the sync run passes to pull: runs a pass only when sync can pull for the current session.
class ForegroundSyncPullCoordinator {
public:
    virtual ~ForegroundSyncPullCoordinator() = default;
    virtual QCoro::Task<ForegroundSyncPullOutcome> pullNowIfConfigured(SyncPullTrigger trigger) = 0;
};

} // namespace quillory
