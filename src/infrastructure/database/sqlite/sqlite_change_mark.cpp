#include "infrastructure/database/sqlite/sqlite_change_mark.h"

#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/sqlite/sqlite_connection_state.h"

#include <sqlite3.h>

#include <atomic>

namespace quillory {
namespace {

// A number for each connection opened in the process, never given twice.
struct ConnectionNumber {
    static inline std::atomic<quint64> last{0};
    quint64 value = ++last;
};

} // namespace

std::optional<SqliteChangeMark> SqliteChangeMark::of(SqliteConnection& connection)
{
    if (sqlite3_get_autocommit(connection.handle()) == 0) {
        return std::nullopt;
    }
    const std::optional<SqlValue> version = connection.queryScalar(QStringLiteral("PRAGMA data_version"));
    return SqliteChangeMark{SqliteConnectionState::of<ConnectionNumber>(connection).value,
                            sqlite3_total_changes64(connection.handle()),
                            version ? std::get<qint64>(*version) : qint64{0}};
}

} // namespace quillory
