/*
 * Opens a database file read-only, questions SQLite about its condition and schema, and turns
 * SQLite's errors into messages for the user. Both public checks open the file the same way and
 * close it on return. One combines a quicker scan with tests of the schema; the other runs only
 * the full scan.
 */
#include "infrastructure/storage/backup_database_file_check.h"

#include "infrastructure/database/app_schema.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/sqlite/sqlite_error.h"
#include "infrastructure/storage/app_storage_exception.h"

#include <QFileInfo>

#include <memory>

namespace quillory {
namespace {

// SQLite answers a single "ok" for a sound file and otherwise rows that describe the damage, so
// the first value decides. No row, or a value that is not text, counts as failed.
bool firstColumnIsOk(SqliteConnection& connection, const QString& pragma)
{
    const std::optional<SqlValue> result = connection.queryScalar(pragma);
    const auto* text = result ? std::get_if<QString>(&*result) : nullptr;
    return text != nullptr && *text == QLatin1String("ok");
}

std::unique_ptr<SqliteConnection> openUntrusted(const QString& databasePath)
{
    try {
        auto connection = std::make_unique<SqliteConnection>(databasePath, SqliteConnection::OpenMode::ReadOnly);
        // Comes before the first query, so that no statement runs on the file without these
        // limits. A failure here is reported as a file that cannot be opened.
        connection->enableDefensiveMode();
        return connection;
    } catch (const SqliteError& error) {
        throw AppStorageException(
            QStringLiteral("The selected backup ZIP contains a data.sqlite file that cannot be opened: ") +
            error.message());
    }
}

// One row that does not fit is enough to refuse, and no rows at all pass. A view fails on its
// type; a trigger must match by table and by name.
bool holdsOnlyKnownTriggersAndNoViews(SqliteConnection& connection)
{
    bool known = true;
    connection.forEachRow(QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master WHERE type IN ('trigger', "
                                         "'view')"),
                          {}, [&known](const SqliteStatement& row) {
                              const SqlValue type = row.column(0);
                              const SqlValue name = row.column(1);
                              const SqlValue table = row.column(2);
                              const bool legacyTrigger =
                                  type == SqlValue(QStringLiteral("trigger")) &&
                                  table == SqlValue(QStringLiteral("dialogs")) &&
                                  std::holds_alternative<QString>(name) &&
                                  AppSchema::legacyTriggerNames().contains(std::get<QString>(name));
                              known = known && legacyTrigger;
                          });
    return known;
}

} // namespace

void BackupDatabaseFileCheck::check(const QString& databasePath)
{
    // SQLite takes a file of zero bytes for a valid empty database, which would pass the quick
    // check. QFileInfo also gives size 0 for a missing file, so that ends here too.
    if (QFileInfo(databasePath).size() == 0) {
        throw AppStorageException(QStringLiteral("The selected backup ZIP contains an empty data.sqlite file."));
    }
    const std::unique_ptr<SqliteConnection> connection = openUntrusted(databasePath);
    try {
        // Runs before the schema is queried, so the answers below come from a file whose structure
        // has been scanned.
        if (!firstColumnIsOk(*connection, QStringLiteral("PRAGMA quick_check;"))) {
            throw AppStorageException(QStringLiteral(
                "The selected backup ZIP contains a data.sqlite file that failed SQLite integrity checks."));
        }
        const SqlRows tables =
            connection->query(QStringLiteral("SELECT name\nFROM sqlite_master\nWHERE type = 'table'\n"
                                             "AND name IN ('conversations', 'dialogs', 'projects')"));
        // Table names are unique in a schema, so three rows mean that each of the three names is
        // present.
        if (tables.size() != 3) {
            throw AppStorageException(QStringLiteral("The selected backup ZIP does not look like a Quillory backup."));
        }
        if (!holdsOnlyKnownTriggersAndNoViews(*connection)) {
            throw AppStorageException(
                QStringLiteral("The selected backup ZIP contains database triggers or views that Quillory does not "
                               "use and cannot be imported safely."));
        }
    } catch (const SqliteError& error) {
        throw AppStorageException(
            QStringLiteral("The selected backup ZIP contains a data.sqlite file that cannot be validated: ") +
            error.message());
    }
}

// Unlike the quick check, this scan also compares the indexes with their tables, which takes
// longer on a large library.
void BackupDatabaseFileCheck::checkIntegrity(const QString& databasePath)
{
    const std::unique_ptr<SqliteConnection> connection = openUntrusted(databasePath);
    try {
        if (!firstColumnIsOk(*connection, QStringLiteral("PRAGMA integrity_check;"))) {
            throw AppStorageException(QStringLiteral(
                "The selected backup ZIP contains a data.sqlite file that failed SQLite integrity checks."));
        }
    } catch (const SqliteError& error) {
        throw AppStorageException(
            QStringLiteral("The selected backup ZIP contains a data.sqlite file that cannot be validated: ") +
            error.message());
    }
}

} // namespace quillory
