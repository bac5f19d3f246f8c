/*
 * Answers every pull with skippedNotConfigured and no result, without looking at the trigger or
 * awaiting anything.
 */
#include "application/services/sync/disabled_foreground_sync_pull_coordinator.h"

namespace quillory {

QCoro::Task<ForegroundSyncPullOutcome> DisabledForegroundSyncPullCoordinator::pullNowIfConfigured(SyncPullTrigger)
{
    co_return ForegroundSyncPullOutcome{ForegroundSyncPullDisposition::skippedNotConfigured, std::nullopt};
}

} // namespace quillory
