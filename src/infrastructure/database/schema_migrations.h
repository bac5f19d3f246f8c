#pragma once

#include <QString>
#include <QStringList>

namespace quillory {

class SqliteConnection;
class TableSpec;

// Brings a library file of schema version 1 to 15 up to the current version, step N (2 to 16) for
// every N above the stored version, in order. The stored version is advanced by the opening only
// after every step and the opening's own work succeeded, so a step may meet a file where it
// already took effect: each looks before it changes anything, and the back-fills simply compute
// their columns again. No step creates a content table, a content index or a full-text table;
// the opening that runs the upgrade adds the indexes and full-text tables and fills the latter.
//
// Runs on the database worker (the SchemaUpgrade of AppDatabase).
class SchemaMigrations {
public:
    SchemaMigrations() = delete;

    static void upgrade(SqliteConnection& connection, int fromVersion, int toVersion);
    // The tables a file at `storedVersion` (1 to the current one) ought to have and lacks: every
    // table of the schema that no step above that version creates. Such a file was damaged or
    // made by something else; upgrading it would leave it without them for good.
    static QStringList missingTables(SqliteConnection& connection, int storedVersion);

    static constexpr QLatin1String kEnqueueCounterName{"pending_mutations_local_enqueue_seq"};

private:
    static void runStep(SqliteConnection& connection, int step);

    static void addColumnIfMissing(SqliteConnection& connection, const TableSpec& table, const QString& column);
    static void createTableIfMissing(SqliteConnection& connection, const TableSpec& table);
    static void createTablesOfStep(SqliteConnection& connection, int step);

    static void addConversationStatus(SqliteConnection& connection);
    static void addSnippetInclusionColumns(SqliteConnection& connection);
    static void addAttachmentSourceType(SqliteConnection& connection);
    static void addConversationSummaryColumns(SqliteConnection& connection);
    static void addConversationCompletedAt(SqliteConnection& connection);
    static void createSyncLocalCounterTable(SqliteConnection& connection);
    static void initializePendingMutationEnqueueCounter(SqliteConnection& connection);
    static void addConversationConflictMetadata(SqliteConnection& connection);
    static void addSyncGenerationId(SqliteConnection& connection);
    static void rebuildProjects(SqliteConnection& connection);
};

} // namespace quillory
