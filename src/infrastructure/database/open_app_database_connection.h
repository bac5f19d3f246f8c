#pragma once

#include "infrastructure/database/database_connection.h"
#include "infrastructure/database/legacy_database_key.h"

#include <memory>

namespace quillory {

// The connection of the live library (and of a backup being checked): before the worker opens the
// file, a file left encrypted by an earlier version is converted to plain SQLite; then setup.prepare,
// if any, runs. Nothing else opens the library file.
std::unique_ptr<DatabaseConnection>
openAppDatabaseConnection(const QString& path, DatabaseConnectionSetup setup,
                          LegacyDatabaseKey key = LegacyDatabaseKey::fromBuildSetting());

} // namespace quillory
