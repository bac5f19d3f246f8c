/*
 * Lays out the lock table for exclusive work on the library. No column is optional or has a
 * default, so a lock row must name its operation, account, owner and time when it is inserted.
 */
#pragma once

#include "domain/schema/table_definition.h"

namespace quillory {

// At most one exclusive lock row ("exclusive_library_mutation"); while it exists no local change
// may enter the outbox.
#define QUILLORY_LOCAL_LIBRARY_OPERATION_LOCKS_COLUMNS(X)                                                              \
    X(lockKey, QString, "lock_key", ColumnOptions())                                                                   \
    X(operation, QString, "operation", ColumnOptions())                                                                \
    X(accountId, QString, "account_id", ColumnOptions())                                                               \
    X(ownerId, QString, "owner_id", ColumnOptions())                                                                   \
    X(acquiredAt, qint64, "acquired_at", ColumnOptions())

// With lock_key as the key, a plain insert under a lock_key that is already present fails, which
// lets the insert itself decide who holds the lock.
QUILLORY_DEFINE_TABLE(LocalLibraryOperationLock, LocalLibraryOperationLocksCompanion, LocalLibraryOperationLocksTable,
                      "local_library_operation_locks", QUILLORY_LOCAL_LIBRARY_OPERATION_LOCKS_COLUMNS,
                      (QStringList{"lock_key"}), (QList<QStringList>{}))

} // namespace quillory
