#pragma once

#include <QHash>
#include <QString>

namespace quillory {

class SqliteConnection;

// Where each prompt's full-text row lives, by prompt and by task. The stored table `dialog_fts` keeps the prompt id in
// an unindexed column, so finding a prompt's row reads the whole table (tens of milliseconds at 100,000 prompts, at
// every index upkeep). This map, a temporary table of the connection, keeps the row ids instead: built from one read of
// the table at the first upkeep after the database opens, then kept by the index upkeep, the only writer of the table.
// It is never stored, so the library file is exactly what the schema says.
//
// A temporary table follows the transaction and savepoints it is written in, so a rolled-back
// upkeep rolls the map back with the rows. A delete checks the prompt id of the row it finds, so
// an entry gone stale (a row deleted behind the upkeep's back) never removes another prompt's row.
//
// An upkeep replaces a prompt's row under the id the old row had, so the map's entry stays as it
// is instead of being deleted and inserted again for every edit.
class DialogIndexRowMap {
public:
    DialogIndexRowMap() = delete;

    // A row id whose row was deleted and whose entry is kept for the prompt's new row.
    struct FreedRow {
        qint64 rowId = 0;
        QString conversationId;
    };
    // By prompt id.
    using FreedRows = QHash<QString, FreedRow>;

    // Deletes the rows of every prompt that `dialogIdsSql` selects (bound to `parameter`). Answers
    // one freed row per prompt that had one; every other entry of those prompts is forgotten.
    static FreedRows deleteRows(SqliteConnection& connection, const QString& dialogIdsSql, const QString& parameter);
    // The prompt's new row took the id of `freed`; it now belongs to the task `conversationId`.
    static void noteReusedRow(SqliteConnection& connection, const QString& dialogId, const FreedRow& freed,
                              const QString& conversationId);
    // A freed row that no new row took: the prompt is no longer indexed.
    static void forgetRow(SqliteConnection& connection, const QString& dialogId, const FreedRow& freed);
    // Notes the row just inserted for the prompt of that task (the connection's last inserted row
    // id). Runs after deleteRows in the same transaction, which built the map.
    static void noteInsertedRow(SqliteConnection& connection, const QString& dialogId, const QString& conversationId);
    // Deletes every row of the task's prompts, existing or not; answers how many went.
    static int deleteConversationRows(SqliteConnection& connection, const QString& conversationId);

    // Drops the map, for a rebuild of the whole table; the next upkeep builds it again.
    static void discard(SqliteConnection& connection);

private:
    static void ensureBuilt(SqliteConnection& connection);
};

} // namespace quillory
