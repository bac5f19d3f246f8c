#pragma once

#include <functional>

namespace quillory {

class SqliteConnection;

// Brings a file whose stored schema version is older than the current one up to date, step by
// step. Every step must be safe to run again after an interrupted upgrade.
using SchemaUpgrade = std::function<void(SqliteConnection& connection, int fromVersion, int toVersion)>;

// The upgrade used until the upgrade steps exist: it refuses with an AppStorageException and
// leaves the file as it was.
void unavailableSchemaUpgrade(SqliteConnection& connection, int fromVersion, int toVersion);

} // namespace quillory
