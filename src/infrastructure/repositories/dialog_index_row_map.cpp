#include "infrastructure/repositories/dialog_index_row_map.h"

#include "infrastructure/database/sqlite/sqlite_connection.h"

#include <utility>
#include <vector>

namespace quillory {

namespace {

const QString kMapExists = QStringLiteral(
    "SELECT COUNT(*) AS found FROM temp.sqlite_master WHERE type = 'table' AND name = 'dialog_fts_rows'");
const QString kCreateMap =
    QStringLiteral("CREATE TEMP TABLE dialog_fts_rows (dialog_id TEXT NOT NULL, conversation_id TEXT NOT NULL, "
                   "fts_rowid INTEGER NOT NULL, PRIMARY KEY (dialog_id, fts_rowid)) WITHOUT ROWID");
const QString kIndexMapByConversation =
    QStringLiteral("CREATE INDEX temp.dialog_fts_rows_by_conversation ON dialog_fts_rows (conversation_id)");
const QString kFillMap = QStringLiteral("INSERT INTO temp.dialog_fts_rows (dialog_id, conversation_id, fts_rowid) "
                                        "SELECT dialog_id, conversation_id, rowid FROM main.dialog_fts");
const QString kDeleteRow = QStringLiteral("DELETE FROM main.dialog_fts WHERE rowid = ? AND dialog_id = ?");
const QString kNoteRow = QStringLiteral(
    "INSERT OR IGNORE INTO temp.dialog_fts_rows (dialog_id, conversation_id, fts_rowid) VALUES (?, ?, ?)");
const QString kForgetRow = QStringLiteral("DELETE FROM temp.dialog_fts_rows WHERE dialog_id = ? AND fts_rowid = ?");

// Deletes the rows that `rowsSql` lists (as dialog_id, fts_rowid) and forgets them; answers how
// many rows went.
int deleteListedRows(SqliteConnection& connection, const QString& rowsSql, const QString& parameter)
{
    std::vector<std::pair<QString, qint64>> rows;
    for (const SqlRow& row : connection.query(rowsSql, {parameter})) {
        rows.emplace_back(row.text(QStringLiteral("dialog_id")), row.integer(QStringLiteral("fts_rowid")));
    }
    int deleted = 0;
    for (const auto& [dialogId, rowId] : rows) {
        deleted += connection.execute(kDeleteRow, {rowId, dialogId});
        connection.execute(kForgetRow, {dialogId, rowId});
    }
    return deleted;
}

} // namespace

void DialogIndexRowMap::ensureBuilt(SqliteConnection& connection)
{
    if (connection.query(kMapExists).front().integer(QStringLiteral("found")) != 0) {
        return;
    }
    connection.inTransaction([&] {
        connection.execute(kCreateMap);
        connection.execute(kIndexMapByConversation);
        connection.execute(kFillMap);
    });
}

void DialogIndexRowMap::deleteRows(SqliteConnection& connection, const QString& dialogIdsSql, const QString& parameter)
{
    ensureBuilt(connection);
    const QString rowsSql =
        QStringLiteral("SELECT dialog_id, fts_rowid FROM temp.dialog_fts_rows WHERE dialog_id IN (%1)")
            .arg(dialogIdsSql);
    deleteListedRows(connection, rowsSql, parameter);
}

void DialogIndexRowMap::noteInsertedRow(SqliteConnection& connection, const QString& dialogId,
                                        const QString& conversationId)
{
    const qint64 rowId = connection.lastInsertRowId();
    ensureBuilt(connection);
    connection.execute(kNoteRow, {dialogId, conversationId, rowId});
}

int DialogIndexRowMap::deleteConversationRows(SqliteConnection& connection, const QString& conversationId)
{
    ensureBuilt(connection);
    return deleteListedRows(
        connection, QStringLiteral("SELECT dialog_id, fts_rowid FROM temp.dialog_fts_rows WHERE conversation_id = ?"),
        conversationId);
}

} // namespace quillory
