#pragma once

#include "domain/schema/table_definition.h"

namespace quillory {

// Named counters that only grow and roll back with the transaction that drew a value.
#define QUILLORY_SYNC_LOCAL_COUNTERS_COLUMNS(X)                                                                        \
    X(counterName, QString, "counter_name", ColumnOptions())                                                           \
    X(lastIssuedValue, qint64, "last_issued_value", ColumnOptions())                                                   \
    X(updatedAt, qint64, "updated_at", ColumnOptions())

QUILLORY_DEFINE_TABLE(SyncLocalCounter, SyncLocalCountersCompanion, SyncLocalCountersTable, "sync_local_counters",
                      QUILLORY_SYNC_LOCAL_COUNTERS_COLUMNS, (QStringList{"counter_name"}), (QList<QStringList>{}))

} // namespace quillory
