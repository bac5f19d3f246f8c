#pragma once

#include "infrastructure/database/delete_propagation_rule.h"

#include <QString>

#include <functional>
#include <vector>

namespace quillory {

class SqliteConnection;

// How a database connection prepares, opens and announces its file. The two hooks run on the
// database worker; a hook that throws makes every statement of the connection fail with its error.
struct DatabaseConnectionSetup {
    // Runs before the file is opened, e.g. to turn a legacy file into plain SQLite.
    std::function<void(const QString& path)> prepare;
    // Runs right after opening, before any statement is served (pragmas, schema creation, upgrades).
    std::function<void(SqliteConnection&)> onOpen;
    // Followed in order when a write reports a delete or a change of unknown kind.
    std::vector<DeletePropagationRule> deletePropagation;
    // Hardening for files that came from outside the program (a backup being imported).
    bool defensive = false;
};

} // namespace quillory
