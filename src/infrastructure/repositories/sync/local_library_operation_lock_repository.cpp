/*
 * Keeps the exclusive library lock as one row under a fixed key, so the lock is held exactly while
 * that row exists. A restore/reset inserts the row through acquire and removes it through release,
 * while writers call the assert method, which reads the same row and throws if it is there. These
 * three work on the caller's connection, so the lock row shares the fate of the caller's
 * transaction.
 */
#include "infrastructure/repositories/sync/local_library_operation_lock_repository.h"

#include "infrastructure/database/app_database.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/sync/local_library_operation_already_locked_exception.h"
#include "infrastructure/repositories/sync/local_library_write_blocked_exception.h"

namespace quillory {

LocalLibraryOperationLockRepository::LocalLibraryOperationLockRepository(AppDatabase& database)
    : database_(database)
{
}

std::optional<LocalLibraryOperationLock>
LocalLibraryOperationLockRepository::readExclusiveLock(SqliteConnection& connection) const
{
    return TableOperations<LocalLibraryOperationLocksTable>(connection).selectByKey({exclusiveLockKey});
}

QCoro::Task<std::optional<LocalLibraryOperationLock>> LocalLibraryOperationLockRepository::readExclusiveLock() const
{
    return database_.read<std::optional<LocalLibraryOperationLock>>(
        [this](SqliteConnection& connection) { return readExclusiveLock(connection); });
}

void LocalLibraryOperationLockRepository::acquireRestoreResetLockInCurrentTransaction(WriteContext& context,
                                                                                      const QString& accountId,
                                                                                      qint64 acquiredAt,
                                                                                      const QString& ownerId) const
{
    // Read on the write context's own connection, so the check and the insert below belong to one
    // transaction.
    if (const std::optional<LocalLibraryOperationLock> held = readExclusiveLock(context.connection())) {
        // Operation, account and owner must all match for a repeated call to pass. If account A
        // and owner o1 hold the lock, A with o1 returns without writing, while A with o2 throws
        // and names o1.
        if (held->operation == restoreResetOperation && held->accountId == accountId && held->ownerId == ownerId) {
            return;
        }
        throw LocalLibraryOperationAlreadyLockedException(held->operation, held->ownerId);
    }
    TableOperations<LocalLibraryOperationLocksTable>(context.connection())
        .insert({.lockKey = exclusiveLockKey,
                 .operation = restoreResetOperation,
                 .accountId = accountId,
                 .ownerId = ownerId,
                 .acquiredAt = acquiredAt});
    context.noteChange(LocalLibraryOperationLocksTable::spec().sqlName(), TableChangeKind::insert);
}

int LocalLibraryOperationLockRepository::releaseRestoreResetLockInCurrentTransaction(WriteContext& context,
                                                                                     const QString& accountId,
                                                                                     const QString& ownerId) const
{
    // The condition names the holder as well as the key, so a release by another account or owner
    // deletes nothing and returns 0 instead of freeing a lock it does not hold.
    const int deleted = TableOperations<LocalLibraryOperationLocksTable>(context.connection())
                            .deleteWhere(QStringLiteral("\"lock_key\" = ? AND \"operation\" = ? AND "
                                                        "\"account_id\" = ? AND \"owner_id\" = ?"),
                                         {exclusiveLockKey, restoreResetOperation, accountId, ownerId});
    // Noted whatever the count, so also when no row matched.
    context.noteChange(LocalLibraryOperationLocksTable::spec().sqlName(), TableChangeKind::deleted);
    return deleted;
}

// Makes no exception for the holder: the account and owner that took the lock are refused here
// too.
void LocalLibraryOperationLockRepository::assertLocalMutationsAllowedInCurrentTransaction(
    SqliteConnection& connection) const
{
    if (const std::optional<LocalLibraryOperationLock> held = readExclusiveLock(connection)) {
        throw LocalLibraryWriteBlockedException(held->operation);
    }
}

} // namespace quillory
