#pragma once

#include "infrastructure/database/sqlite/sqlite_connection.h"

#include <memory>
#include <typeindex>

namespace quillory {

// One object of type T per open SQLite connection, made on first use and dropped when the
// connection closes: a place for what a caller derives from the connection's data and keeps
// between jobs (it must tell itself whether it is still current, see SqliteChangeMark). Used from
// the connection's own thread, like the connection.
class SqliteConnectionState {
public:
    SqliteConnectionState() = delete;

    template <class T> static T& of(SqliteConnection& connection)
    {
        return *static_cast<T*>(
            slot(connection.handle(), typeid(T), [] { return std::static_pointer_cast<void>(std::make_shared<T>()); }));
    }

private:
    static void* slot(sqlite3* handle, std::type_index type, std::shared_ptr<void> (*make)());
};

} // namespace quillory
