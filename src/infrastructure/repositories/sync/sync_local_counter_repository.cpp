/*
 * Draws numbers from named counter rows with three statements on the caller's connection: insert
 * if missing, raise, read back. They belong in one transaction, so that no other writer can raise
 * the counter between the update and the read.
 */
#include "infrastructure/repositories/sync/sync_local_counter_repository.h"

#include "domain/records/sync_local_counters_table.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"

namespace quillory {

qint64 SyncLocalCounterRepository::drawNextValueInCurrentTransaction(WriteContext& context,
                                                                     const QString& counterName) const
{
    SqliteConnection& connection = context.connection();
    TableOperations<SyncLocalCountersTable> counters(connection);
    const QString table = SyncLocalCountersTable::spec().sqlName();

    qint64 now = clock_.nowMs();
    // An existing row makes the insert a no-op that reports 0, so an insert is noted only for a
    // new counter. Either way the update below finds a row: a new counter goes from 0 to 1, one at
    // 7 goes to 8.
    if (counters.insert({.counterName = counterName, .lastIssuedValue = qint64{0}, .updatedAt = now},
                        InsertMode::insertOrIgnore) > 0) {
        context.noteChange(table, TableChangeKind::insert);
    }

    // Raised in SQL rather than read-add-write, so the value never depends on a stale read.
    now = clock_.nowMs();
    connection.execute(QStringLiteral("UPDATE \"sync_local_counters\" SET \"last_issued_value\" = "
                                      "\"last_issued_value\" + 1, \"updated_at\" = ? WHERE \"counter_name\" = ?;"),
                       {now, counterName});
    context.noteChange(table, TableChangeKind::update);

    const std::optional<SyncLocalCounter> counter = counters.selectByKey({counterName});
    // Throwing here keeps a caller from going on without a number.
    if (!counter) {
        throw StateError(QStringLiteral("The sync counter could not be read after it was raised."));
    }
    return counter->lastIssuedValue;
}

} // namespace quillory
