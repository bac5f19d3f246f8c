#pragma once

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
class DialogIndexRowMap {
public:
    DialogIndexRowMap() = delete;

    // Deletes the rows of every prompt that `dialogIdsSql` selects (bound to `parameter`).
    static void deleteRows(SqliteConnection& connection, const QString& dialogIdsSql, const QString& parameter);
    // Notes the row just inserted for the prompt of that task (the connection's last inserted row id).
    static void noteInsertedRow(SqliteConnection& connection, const QString& dialogId, const QString& conversationId);
    // Deletes every row of the task's prompts, existing or not; answers how many went.
    static int deleteConversationRows(SqliteConnection& connection, const QString& conversationId);

private:
    static void ensureBuilt(SqliteConnection& connection);
};

} // namespace quillory
