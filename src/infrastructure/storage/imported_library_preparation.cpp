/*
 * Rewrites and counts rows in the database of an imported backup, through a handle that lives for
 * one call. The writing path empties the sync tables and the lock table and, for a signed-in
 * account, adds a single lock row, all in one transaction. The reading path collects named row
 * counts of unarchived content. Both open the file through the same helper, so neither runs a
 * statement before defensive mode is on.
 */
#include "infrastructure/storage/imported_library_preparation.h"

#include "infrastructure/database/sqlite/sqlite_connection.h"

#include <QStringList>

#include <cmath>

namespace quillory {
namespace {

// The CREATE TABLE and INSERT statements further down spell this name out again, so a change here
// has to be made there too.
const QString kLockTable = QStringLiteral("local_library_operation_locks");

const QString kTableExists =
    QStringLiteral("SELECT 1\nFROM sqlite_master\nWHERE type = 'table'\nAND name = ?\nLIMIT 1");

bool tableExists(SqliteConnection& connection, const QString& table)
{
    return connection.queryScalar(kTableExists, {table}).has_value();
}

// An integer as is, another number truncated, anything else parsed from its text; no row gives 0.
qint64 singleInt(SqliteConnection& connection, const QString& sql)
{
    const std::optional<SqlValue> value = connection.queryScalar(sql);
    if (!value) {
        return 0;
    }
    if (const auto* integer = std::get_if<qint64>(&*value)) {
        return *integer;
    }
    if (const auto* real = std::get_if<double>(&*value)) {
        return static_cast<qint64>(std::trunc(*real));
    }
    if (const auto* text = std::get_if<QString>(&*value)) {
        // Text that is not a whole number gives 0: " 42 " becomes 42, but "4.5" becomes 0.
        return text->trimmed().toLongLong();
    }
    return 0;
}

std::unique_ptr<SqliteConnection> openDefensively(const QString& path, SqliteConnection::OpenMode mode)
{
    auto connection = std::make_unique<SqliteConnection>(path, mode);
    connection->enableDefensiveMode();
    return connection;
}

} // namespace

void ImportedLibraryPreparation::prepareSyncAccountState(const QString& databasePath, const QStringList& syncTables,
                                                         const QString& clientRestoreId,
                                                         const std::optional<QString>& accountId, qint64 nowMs)
{
    const auto connection = openDefensively(databasePath, SqliteConnection::OpenMode::ReadWrite);
    // The emptied tables and the lock row belong together: sync state that was reset without the
    // lock would let local writes in before the cloud library has been reset.
    connection->inTransaction([&] {
        // A lock of the library the backup was made from means nothing here.
        for (const QString& table : syncTables + QStringList{kLockTable}) {
            // A backup need not contain each of these tables, and a DELETE from a missing one
            // would fail and abort the whole preparation.
            if (tableExists(*connection, table)) {
                // The name comes from the program's fixed lists, never from the file.
                connection->executeScript(QStringLiteral("DELETE FROM ") + table + QLatin1Char(';'));
            }
        }
        // This leaves only the lambda, so the deletions above still count; without an account
        // there is no cloud library to reset and no lock is written.
        if (!accountId) {
            return;
        }
        connection->executeScript(QStringLiteral("CREATE TABLE IF NOT EXISTS local_library_operation_locks (\n"
                                                 "lock_key TEXT NOT NULL PRIMARY KEY,\n"
                                                 "operation TEXT NOT NULL,\n"
                                                 "account_id TEXT NOT NULL,\n"
                                                 "owner_id TEXT NOT NULL,\n"
                                                 "acquired_at INTEGER NOT NULL\n"
                                                 ");"));
        // A plain INSERT cannot collide on the primary key, because the table was either emptied
        // above or has just been created.
        connection->execute(QStringLiteral("INSERT INTO local_library_operation_locks (\nlock_key,\noperation,\n"
                                           "account_id,\nowner_id,\nacquired_at\n) VALUES (?, ?, ?, ?, ?)"),
                            {QStringLiteral("exclusive_library_mutation"), QStringLiteral("restore_reset"), *accountId,
                             clientRestoreId, nowMs});
    });
}

RestoreResetMarker::ExpectedCounts ImportedLibraryPreparation::readExpectedCounts(const QString& databasePath)
{
    const auto connection = openDefensively(databasePath, SqliteConnection::OpenMode::ReadOnly);
    RestoreResetMarker::ExpectedCounts counts;
    counts.emplace_back(QStringLiteral("projects"),
                        singleInt(*connection, QStringLiteral("SELECT COUNT(*)\nFROM projects\nWHERE archived_at IS "
                                                              "NULL\nAND is_default_no_project = 0")));
    counts.emplace_back(QStringLiteral("conversations"),
                        singleInt(*connection, QStringLiteral("SELECT COUNT(*)\nFROM conversations\nWHERE archived_at "
                                                              "IS NULL")));
    // A dialog is counted through its conversation: with 3 and 1 dialogs in two open conversations
    // and 5 in an archived one, the result is 4. Dialogs without a matching conversation drop out
    // of the join.
    counts.emplace_back(
        QStringLiteral("dialogs"),
        singleInt(*connection, QStringLiteral("SELECT COUNT(*)\nFROM dialogs d\nJOIN conversations c ON "
                                              "c.id = d.conversation_id\nWHERE c.archived_at IS NULL")));
    // Unlike the other three tables this one may be missing, and the count then stays in the list
    // as 0.
    const qint64 snippets =
        tableExists(*connection, QStringLiteral("snippets"))
            ? singleInt(*connection, QStringLiteral("SELECT COUNT(*)\nFROM snippets\nWHERE archived_at IS NULL"))
            : 0;
    counts.emplace_back(QStringLiteral("snippets"), snippets);
    return counts;
}

} // namespace quillory
