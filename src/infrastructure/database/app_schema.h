#pragma once

#include "infrastructure/database/delete_propagation_rule.h"
#include "infrastructure/database/schema_upgrade.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace quillory {

class SqliteConnection;
class TableSpec;

// Fills the full-text tables from the live tables at an opening of a file that already had a
// schema: after an upgrade always, otherwise only where they hold nothing while there is something
// to find. The rows belong to search (SearchRepository), so the opening only says when.
using FullTextIndexCompletion = std::function<void(SqliteConnection& connection, bool afterUpgrade)>;

// The library's schema and what happens to it at every opening: which tables exist and in which
// order they are created, the indexes and full-text tables, the schema version, the connection
// pragmas, the removal of old triggers and the reserved default project.
class AppSchema {
public:
    AppSchema() = delete;

    static constexpr int schemaVersion = 16;
    static inline const QString defaultProjectId = QStringLiteral("project_no_project");
    static inline const QString defaultProjectName = QStringLiteral("[No project]");

    // The twenty tables in creation order.
    static const std::vector<const TableSpec*>& allSchemaEntities();
    // The ON DELETE CASCADE references, in the order the change notifications follow them.
    static const std::vector<DeletePropagationRule>& deletePropagationRules();
    static const QStringList& legacyTriggerNames();

    // Runs on the database worker right after the file is opened, before any other statement:
    // reads the stored version, creates a new file's schema or upgrades an older one, applies the
    // pragmas, makes sure an existing file has the content indexes and full-text tables (and,
    // through `completeIndex`, their rows), drops the old triggers, seeds the default project and
    // records the current version. A file written by a newer version is refused untouched with an
    // AppStorageException.
    static void openingSequence(SqliteConnection& connection, qint64 nowMs,
                                const SchemaUpgrade& upgrade = unavailableSchemaUpgrade,
                                const FullTextIndexCompletion& completeIndex = {});

    // "PRAGMA quick_check;", for an opening before it writes anything: a file that fails it is
    // refused with a DamagedLibraryFileError instead of being opened as a library that lost part
    // of itself.
    static void checkStructure(SqliteConnection& connection);

    // The steps, also used by the upgrade steps. Each may run again on a file where it took effect.
    static void createSchema(SqliteConnection& connection);
    static void createTables(SqliteConnection& connection);
    static void createIndexes(SqliteConnection& connection);
    static void createSyncIndexes(SqliteConnection& connection);
    static void createFtsTables(SqliteConnection& connection);
    // The connection's page cache, in KiB.
    static constexpr int kPageCacheKiB = 16 * 1024;
    static void applyConnectionPragmas(SqliteConnection& connection);
    static void dropLegacyConversationStatusTriggers(SqliteConnection& connection);
    static void seedDefaultProject(SqliteConnection& connection, qint64 nowMs);

    static bool tableExists(SqliteConnection& connection, const QString& table);
    // Case-sensitive, like the names the schema writes.
    static bool tableHasColumn(SqliteConnection& connection, const QString& table, const QString& column);
};

} // namespace quillory
