#pragma once

#include "infrastructure/database/database_connection_setup.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"

namespace quillory::testing {

// A small schema for connection tests: parents own children, children own grandchildren (both
// ON DELETE CASCADE), and `others` stands apart. Opened in WAL mode with foreign keys on.
inline DatabaseConnectionSetup familySchemaSetup()
{
    DatabaseConnectionSetup setup;
    setup.onOpen = [](SqliteConnection& connection) {
        connection.executeScript(
            QStringLiteral("PRAGMA foreign_keys = ON;"
                           "PRAGMA journal_mode = WAL;"
                           "CREATE TABLE IF NOT EXISTS parents (id INTEGER PRIMARY KEY);"
                           "CREATE TABLE IF NOT EXISTS children (id INTEGER PRIMARY KEY,"
                           " parent_id INTEGER NOT NULL REFERENCES parents (id) ON DELETE CASCADE);"
                           "CREATE TABLE IF NOT EXISTS grandchildren (id INTEGER PRIMARY KEY,"
                           " child_id INTEGER NOT NULL REFERENCES children (id) ON DELETE CASCADE);"
                           "CREATE TABLE IF NOT EXISTS others (id INTEGER PRIMARY KEY);"));
    };
    setup.deletePropagation = {
        {QStringLiteral("parents"), QStringLiteral("children")},
        {QStringLiteral("children"), QStringLiteral("grandchildren")},
    };
    return setup;
}

inline qint64 countRows(SqliteConnection& connection, const QString& table)
{
    // Test tables only: the name comes from the test, never from data.
    return std::get<qint64>(*connection.queryScalar(QStringLiteral("SELECT count(*) FROM %1;").arg(table)));
}

} // namespace quillory::testing
