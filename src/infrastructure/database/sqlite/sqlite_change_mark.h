#pragma once

#include <QtGlobal>

#include <optional>

namespace quillory {

class SqliteConnection;

// Where a connection's data stood at one moment, so that what was derived from it can tell whether
// it is still current: the rows this connection has changed so far and SQLite's data version,
// which moves when another connection commits, both counted from the connection's opening (which
// the mark names, so that a mark kept past it never matches another's). Equal marks mean no row
// changed in between.
struct SqliteChangeMark {
    quint64 connection = 0;
    qint64 totalChanges = 0;
    qint64 dataVersion = 0;

    // None inside a transaction: a rollback takes changes back without moving either figure back,
    // so nothing read there may be kept. None too when the data version cannot be read; this never
    // throws.
    static std::optional<SqliteChangeMark> of(SqliteConnection& connection);

    bool operator==(const SqliteChangeMark&) const = default;
};

} // namespace quillory
