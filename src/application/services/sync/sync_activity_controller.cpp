/*
 * Keeps the count and signals its turns: raise() and lower() note the state before the change, and
 * notifyIfActivityChanged() compares it with the state after.
 */
#include "application/services/sync/sync_activity_controller.h"

namespace quillory {

SyncActivityController::SyncActivityController(QObject* parent)
    : QObject(parent)
{
}

void SyncActivityController::dispose()
{
    disposed_ = true;
    disconnect(this, &SyncActivityController::changed, nullptr, nullptr);
}

void SyncActivityController::raise()
{
    const bool wasSyncing = isSyncing();
    ++activeCount_;
    notifyIfActivityChanged(wasSyncing);
}

void SyncActivityController::lower()
{
    // An unmatched call leaves the count at 0, so it never goes negative.
    if (activeCount_ <= 0) {
        return;
    }
    const bool wasSyncing = isSyncing();
    --activeCount_;
    notifyIfActivityChanged(wasSyncing);
}

void SyncActivityController::notifyIfActivityChanged(bool wasSyncing)
{
    // A count going from 1 to 2 stays busy and emits nothing; 0 to 1 and 1 to 0 do emit.
    if (!disposed_ && wasSyncing != isSyncing()) {
        emit changed();
    }
}

} // namespace quillory
