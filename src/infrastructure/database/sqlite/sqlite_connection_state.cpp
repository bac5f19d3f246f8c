#include "infrastructure/database/sqlite/sqlite_connection_state.h"

#include "infrastructure/database/sqlite/sqlite_error.h"

#include <QMutex>

#include <map>
#include <sqlite3.h>

namespace quillory {
namespace {

struct Registry {
    QMutex mutex;
    std::map<sqlite3*, std::map<std::type_index, std::shared_ptr<void>>> states;
};

// Never destroyed, so connections closed during static destruction still find it.
Registry& registry()
{
    static auto* instance = new Registry;
    return *instance;
}

void dropStates(void* handle)
{
    Registry& states = registry();
    const QMutexLocker lock(&states.mutex);
    states.states.erase(static_cast<sqlite3*>(handle));
}

void unusedHook(sqlite3_context*, int, sqlite3_value**) {}

// SQLite 3.40 keeps no client data on a connection (that came with 3.44), but it destroys a
// registered function's user data when the connection closes: a function that does nothing is
// the close hook that drops the connection's states, so a later connection at the same address
// never finds them.
const char kCloseHook[] = "quillory_connection_state_close_hook";

} // namespace

void* SqliteConnectionState::slot(sqlite3* handle, std::type_index type, std::shared_ptr<void> (*make)())
{
    Registry& states = registry();
    {
        const QMutexLocker lock(&states.mutex);
        const auto connection = states.states.find(handle);
        if (connection != states.states.end()) {
            std::shared_ptr<void>& state = connection->second[type];
            if (!state) {
                state = make();
            }
            return state.get();
        }
    }
    // Registered outside the lock: SQLite may call the hook of an earlier registration at once.
    const int result = sqlite3_create_function_v2(handle, kCloseHook, 0, SQLITE_UTF8 | SQLITE_DIRECTONLY, handle,
                                                  unusedHook, nullptr, nullptr, dropStates);
    if (result != SQLITE_OK) {
        throw SqliteError(QString::fromUtf8(sqlite3_errmsg(handle)), result & 0xFF, sqlite3_extended_errcode(handle));
    }
    const QMutexLocker lock(&states.mutex);
    std::shared_ptr<void>& state = states.states[handle][type];
    state = make();
    return state.get();
}

} // namespace quillory
