#include "infrastructure/database/sqlite/sqlite_change_mark.h"

#include "infrastructure/database/sqlite/sqlite_connection.h"

#include <sqlite3.h>

namespace quillory {

std::optional<SqliteChangeMark> SqliteChangeMark::of(SqliteConnection& connection)
{
    if (sqlite3_get_autocommit(connection.handle()) == 0) {
        return std::nullopt;
    }
    const std::optional<SqlValue> version = connection.queryScalar(QStringLiteral("PRAGMA data_version"));
    return SqliteChangeMark{sqlite3_total_changes64(connection.handle()),
                            version ? std::get<qint64>(*version) : qint64{0}};
}

} // namespace quillory
