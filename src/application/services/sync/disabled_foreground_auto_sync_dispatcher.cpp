/*
 * Completes a flush without awaiting anything, and tells by a cast on the runtime type whether a
 * dispatcher is this inert one.
 */
#include "application/services/sync/disabled_foreground_auto_sync_dispatcher.h"

namespace quillory {

QCoro::Task<void> DisabledForegroundAutoSyncDispatcher::flushNowIfNeeded()
{
    co_return;
}

bool DisabledForegroundAutoSyncDispatcher::isDisabled(const ForegroundAutoSyncDispatcher& dispatcher)
{
    return dynamic_cast<const DisabledForegroundAutoSyncDispatcher*>(&dispatcher) != nullptr;
}

} // namespace quillory
