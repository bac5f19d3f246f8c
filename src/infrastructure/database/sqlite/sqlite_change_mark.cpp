#include "infrastructure/database/sqlite/sqlite_change_mark.h"

#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/sqlite/sqlite_connection_state.h"

#include <sqlite3.h>

#include <atomic>
#include <exception>
#include <variant>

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
    // Taken after commits, where a failure would leave the commit unannounced: a version that
    // cannot be read gives no mark, and whoever asked reads what it would have kept instead.
    std::optional<SqlValue> version;
    try {
        version = connection.queryScalar(QStringLiteral("PRAGMA data_version"));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!version || !std::holds_alternative<qint64>(*version)) {
        return std::nullopt;
    }
    return SqliteChangeMark{SqliteConnectionState::of<ConnectionNumber>(connection).value,
                            sqlite3_total_changes64(connection.handle()), std::get<qint64>(*version)};
}

} // namespace quillory
