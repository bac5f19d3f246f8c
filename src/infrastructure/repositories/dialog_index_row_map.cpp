/*
 * Keeps a temporary table that pairs each prompt with its rows in the full-text index, so that
 * upkeep can delete those rows by id. The two deleting methods build the table when it is missing,
 * list the matching entries and then work through them one by one. Deleting by prompt hands back a
 * freed row id, which the caller settles through noteReusedRow or forgetRow; deleting by task
 * drops its entries at once.
 */
#include "infrastructure/repositories/dialog_index_row_map.h"

#include "infrastructure/database/sqlite/sqlite_connection.h"

#include <vector>

namespace quillory {

namespace {

const QString kMapExists =
    QStringLiteral("SELECT COUNT(*) FROM temp.sqlite_master WHERE type = 'table' AND name = 'dialog_fts_rows'");
// The key is the pair, so a prompt that has several index rows gets an entry for each.
const QString kCreateMap =
    QStringLiteral("CREATE TEMP TABLE dialog_fts_rows (dialog_id TEXT NOT NULL, conversation_id TEXT NOT NULL, "
                   "fts_rowid INTEGER NOT NULL, PRIMARY KEY (dialog_id, fts_rowid)) WITHOUT ROWID");
const QString kIndexMapByConversation =
    QStringLiteral("CREATE INDEX temp.dialog_fts_rows_by_conversation ON dialog_fts_rows (conversation_id)");
const QString kFillMap = QStringLiteral("INSERT INTO temp.dialog_fts_rows (dialog_id, conversation_id, fts_rowid) "
                                        "SELECT dialog_id, conversation_id, rowid FROM main.dialog_fts");
// Finds the row by its id; the prompt id is then compared on that one row only.
const QString kDeleteRow = QStringLiteral("DELETE FROM main.dialog_fts WHERE rowid = ? AND dialog_id = ?");
// A pair already in the map is left as it is instead of failing on the primary key.
const QString kNoteRow = QStringLiteral(
    "INSERT OR IGNORE INTO temp.dialog_fts_rows (dialog_id, conversation_id, fts_rowid) VALUES (?, ?, ?)");
const QString kForgetRow = QStringLiteral("DELETE FROM temp.dialog_fts_rows WHERE dialog_id = ? AND fts_rowid = ?");
const QString kMoveRow =
    QStringLiteral("UPDATE temp.dialog_fts_rows SET conversation_id = ? WHERE dialog_id = ? AND fts_rowid = ?");
const QString kConversationRows =
    QStringLiteral("SELECT dialog_id, conversation_id, fts_rowid FROM temp.dialog_fts_rows WHERE conversation_id = ?");

struct MapEntry {
    QString dialogId;
    QString conversationId;
    qint64 rowId = 0;
};

// The entries that `rowsSql` lists (as dialog_id, conversation_id, fts_rowid), read before any
// of them is deleted.
std::vector<MapEntry> listedEntries(SqliteConnection& connection, const QString& rowsSql, const QString& parameter)
{
    // Collected first because the callers change the listed table while they loop, and SQLite
    // leaves open what a running SELECT then sees.
    std::vector<MapEntry> entries;
    connection.forEachRow(rowsSql, {parameter}, [&entries](const SqliteStatement& statement) {
        entries.push_back({statement.read<QString>(0).value(), statement.read<QString>(1).value(),
                           statement.read<qint64>(2).value()});
    });
    return entries;
}

// Deletes the entry's row when it is still the prompt's; answers whether it was.
bool deleteRow(SqliteConnection& connection, const MapEntry& entry)
{
    return connection.execute(kDeleteRow, {entry.rowId, entry.dialogId}) > 0;
}

void forget(SqliteConnection& connection, const QString& dialogId, qint64 rowId)
{
    connection.execute(kForgetRow, {dialogId, rowId});
}

} // namespace

void DialogIndexRowMap::ensureBuilt(SqliteConnection& connection)
{
    if (std::get<qint64>(connection.queryScalar(kMapExists).value()) != 0) {
        return;
    }
    // One transaction for all three steps: a table created but not filled would pass the check
    // above as a finished map.
    connection.inTransaction([&] {
        connection.execute(kCreateMap);
        connection.execute(kIndexMapByConversation);
        connection.execute(kFillMap);
    });
}

void DialogIndexRowMap::discard(SqliteConnection& connection)
{
    connection.execute(QStringLiteral("DROP TABLE IF EXISTS temp.dialog_fts_rows"));
}

// `dialogIdsSql` becomes the subquery of the IN clause, so it must select a single column and take
// a single parameter.
DialogIndexRowMap::FreedRows DialogIndexRowMap::deleteRows(SqliteConnection& connection, const QString& dialogIdsSql,
                                                           const QString& parameter)
{
    ensureBuilt(connection);
    const QString rowsSql = QStringLiteral("SELECT dialog_id, conversation_id, fts_rowid FROM temp.dialog_fts_rows "
                                           "WHERE dialog_id IN (%1)")
                                .arg(dialogIdsSql);
    FreedRows freed;
    for (const MapEntry& entry : listedEntries(connection, rowsSql, parameter)) {
        // A stale entry frees nothing: its id may hold another prompt's row.
        if (deleteRow(connection, entry) && !freed.contains(entry.dialogId)) {
            freed.insert(entry.dialogId, {entry.rowId, entry.conversationId});
        } else {
            forget(connection, entry.dialogId, entry.rowId);
        }
    }
    return freed;
}

void DialogIndexRowMap::noteReusedRow(SqliteConnection& connection, const QString& dialogId, const FreedRow& freed,
                                      const QString& conversationId)
{
    // Within the same task the kept entry is already right, and nothing is written.
    if (freed.conversationId != conversationId) {
        connection.execute(kMoveRow, {conversationId, dialogId, freed.rowId});
    }
}

void DialogIndexRowMap::forgetRow(SqliteConnection& connection, const QString& dialogId, const FreedRow& freed)
{
    forget(connection, dialogId, freed.rowId);
}

void DialogIndexRowMap::noteInsertedRow(SqliteConnection& connection, const QString& dialogId,
                                        const QString& conversationId)
{
    // SQLite does not count inserts into a WITHOUT ROWID table as the last inserted row, so noting
    // an entry leaves that id unchanged.
    connection.execute(kNoteRow, {dialogId, conversationId, connection.lastInsertRowId()});
}

int DialogIndexRowMap::deleteConversationRows(SqliteConnection& connection, const QString& conversationId)
{
    ensureBuilt(connection);
    int deleted = 0;
    for (const MapEntry& entry : listedEntries(connection, kConversationRows, conversationId)) {
        // Only rows really deleted are counted, but the entry goes either way: three entries with
        // one stale answer 2 and leave none.
        deleted += deleteRow(connection, entry) ? 1 : 0;
        forget(connection, entry.dialogId, entry.rowId);
    }
    return deleted;
}

} // namespace quillory
