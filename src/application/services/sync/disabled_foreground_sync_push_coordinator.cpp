/*
 * Answers every push with skippedMissingContext and no counters, as the push dispositions have no
 * value for "not configured".
 */
#include "application/services/sync/disabled_foreground_sync_push_coordinator.h"

namespace quillory {

QCoro::Task<ForegroundSyncPushOutcome> DisabledForegroundSyncPushCoordinator::pushNowIfConfigured(bool manual)
{
    Q_UNUSED(manual);
    co_return ForegroundSyncPushOutcome{ForegroundSyncPushDisposition::skippedMissingContext, std::nullopt};
}

} // namespace quillory
