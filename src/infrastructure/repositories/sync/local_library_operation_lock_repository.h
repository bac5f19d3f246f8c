#pragma once

#include "domain/records/local_library_operation_locks_table.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

class AppDatabase;
class SqliteConnection;
class WriteContext;

// The exclusive library lock (table local_library_operation_locks). While its one row exists a
// restore/reset owns the library: no local change may enter the outbox and no other operation may
// replace the library. Acquisition, release and the writers' check run in the caller's transaction.
class LocalLibraryOperationLockRepository {
public:
    static inline const QString exclusiveLockKey = QStringLiteral("exclusive_library_mutation");
    static inline const QString restoreResetOperation = QStringLiteral("restore_reset");

    explicit LocalLibraryOperationLockRepository(AppDatabase& database);

    std::optional<LocalLibraryOperationLock> readExclusiveLock(SqliteConnection& connection) const;
    // Runs on the database worker; the repository must outlive the task.
    QCoro::Task<std::optional<LocalLibraryOperationLock>> readExclusiveLock() const;

    // Takes the lock for a restore/reset. Taking it again as the same account and owner does
    // nothing (the first acquisition time stays); any other holder makes it throw
    // LocalLibraryOperationAlreadyLockedException.
    void acquireRestoreResetLockInCurrentTransaction(WriteContext& context, const QString& accountId, qint64 acquiredAt,
                                                     const QString& ownerId) const;

    // Answers the rows deleted: 1 when this account and owner held the lock, else 0.
    int releaseRestoreResetLockInCurrentTransaction(WriteContext& context, const QString& accountId,
                                                    const QString& ownerId) const;

    // Throws LocalLibraryWriteBlockedException, naming the holder's operation, while any lock row exists.
    void assertLocalMutationsAllowedInCurrentTransaction(SqliteConnection& connection) const;

private:
    AppDatabase& database_;
};

} // namespace quillory
