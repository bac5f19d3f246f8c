/*
 * Refuses a replacement of the local library by throwing, and returns normally when nothing stands
 * in the way. The marker is read first and the lock second, so when both would refuse, the caller
 * gets the marker's error and the lock is not read. The check only reads and takes no lock of its
 * own.
 */
#include "application/services/sync/local_library_destructive_operation_guard.h"

#include "application/services/sync/active_restore_reset_blocks_local_replacement_error.h"
#include "application/services/sync/restore_reset_marker_store.h"
#include "infrastructure/repositories/sync/local_library_operation_lock_repository.h"
#include "infrastructure/repositories/sync/local_library_write_blocked_exception.h"

namespace quillory {

LocalLibraryDestructiveOperationGuard::LocalLibraryDestructiveOperationGuard(RestoreResetMarkerStore& markers,
                                                                             LocalLibraryOperationLockRepository& locks)
    : markers_(markers)
    , locks_(locks)
{
}

QCoro::Task<> LocalLibraryDestructiveOperationGuard::assertCanReplaceLocalLibrary(QString operation)
{
    QCoro::Task<std::optional<RestoreResetMarker>> readingMarker = markers_.read();
    const std::optional<RestoreResetMarker> marker = co_await std::move(readingMarker);
    // A stored marker that is no longer active does not refuse; for the lock below, being present
    // is enough.
    if (marker && marker->isActive()) {
        throw ActiveRestoreResetBlocksLocalReplacementError(operation, marker->phase);
    }
    QCoro::Task<std::optional<LocalLibraryOperationLock>> readingLock = locks_.readExclusiveLock();
    const std::optional<LocalLibraryOperationLock> lock = co_await std::move(readingLock);
    if (lock) {
        throw LocalLibraryWriteBlockedException(lock->operation);
    }
}

} // namespace quillory
