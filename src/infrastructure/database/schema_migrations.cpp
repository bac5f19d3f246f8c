/*
 * Brings a database file up to the current schema by running the steps above its version in
 * ascending order, and reports which tables a file of a given version should have but lacks. Both
 * jobs read the same list of tables by step. Tables and columns are made from the current
 * descriptions, so an early step can already create what a later one adds; steps therefore look at
 * the file before they create or alter. Steps 2 to 15 each run in one transaction, while step 16
 * needs work outside one.
 */
#include "infrastructure/database/schema_migrations.h"

#include "domain/records/acknowledged_delete_barriers_table.h"
#include "domain/records/attachment_cleanup_jobs_table.h"
#include "domain/records/attachment_local_cache_table.h"
#include "domain/records/attachment_transfer_jobs_table.h"
#include "domain/records/attachments_table.h"
#include "domain/records/conflict_fork_jobs_table.h"
#include "domain/records/conflict_staging_table.h"
#include "domain/records/conversations_table.h"
#include "domain/records/entity_sync_meta_table.h"
#include "domain/records/library_sync_binding_table.h"
#include "domain/records/local_library_operation_locks_table.h"
#include "domain/records/pending_mutations_table.h"
#include "domain/records/projects_table.h"
#include "domain/records/snippets_table.h"
#include "domain/records/sync_local_counters_table.h"
#include "domain/records/sync_state_table.h"
#include "infrastructure/database/app_schema.h"
#include "infrastructure/database/schema_backfill_statements.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>

#include <vector>

namespace quillory {
namespace {

// These bounds, not the target version passed to upgrade(), decide what runs. A new step needs
// kLastStep raised and a case in runStep(), whose default does nothing.
constexpr int kFirstStep = 2;
constexpr int kLastStep = 16;

const QString kConversations = QStringLiteral("conversations");

// The bookkeeping tables the steps create where missing, in the order each step creates them. A
// table listed under a step above a file's version is still to come for that file; every other
// table of the schema (the content tables among them, which no step creates) it must have.
struct StepTable {
    // The version that a file reaches by this step.
    int step;
    // missingTables() compares these pointers with those of AppSchema, so both must point to the
    // same description object.
    const TableSpec* table;
};

const std::vector<StepTable>& stepTables()
{
    // A table may stand under two steps. Conflict fork jobs are under 9 and 12, so a file of
    // version 9 to 11 may lack them and gets them in step 12, while a file of version 12 must have
    // them.
    static const std::vector<StepTable> tables = {
        {9, &PendingMutationsTable::spec()},
        {9, &SyncStatesTable::spec()},
        {9, &EntitySyncMetasTable::spec()},
        {9, &AcknowledgedDeleteBarriersTable::spec()},
        {9, &AttachmentLocalCachesTable::spec()},
        {9, &AttachmentTransferJobsTable::spec()},
        {9, &ConflictStagingEntriesTable::spec()},
        {9, &ConflictForkJobsTable::spec()},
        {10, &SyncLocalCountersTable::spec()},
        {11, &LibrarySyncBindingsTable::spec()},
        {12, &ConflictForkJobsTable::spec()},
        {13, &SyncStatesTable::spec()},
        {14, &AcknowledgedDeleteBarriersTable::spec()},
        {15, &LocalLibraryOperationLocksTable::spec()},
        {16, &AttachmentCleanupJobsTable::spec()},
    };
    return tables;
}

// No row, NULL and a value of another type all read as 0.
qint64 integerOf(const std::optional<SqlValue>& value)
{
    const auto* number = value ? std::get_if<qint64>(&*value) : nullptr;
    return number ? *number : 0;
}

} // namespace

// A file of version 9 runs steps 10 to 16; one of version 16 or above runs none. The stored
// version is not written here. The caller must hold no open transaction, or step 16 could not
// switch foreign keys.
void SchemaMigrations::upgrade(SqliteConnection& connection, int fromVersion, int /*toVersion*/)
{
    for (int step = kFirstStep; step <= kLastStep; ++step) {
        if (fromVersion < step) {
            runStep(connection, step);
        }
    }
}

QStringList SchemaMigrations::missingTables(SqliteConnection& connection, int storedVersion)
{
    QSet<QString> present;
    connection.forEachRow(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), {},
                          [&present](const SqliteStatement& row) {
                              const SqlValue name = row.column(0);
                              if (const QString* text = std::get_if<QString>(&name)) {
                                  present.insert(*text);
                              }
                          });
    // For version 14 this excuses the operation locks of step 15 and the cleanup jobs of step 16;
    // any other table absent from the file is reported.
    QSet<const TableSpec*> stillToCome;
    for (const StepTable& entry : stepTables()) {
        if (entry.step > storedVersion) {
            stillToCome.insert(entry.table);
        }
    }
    QStringList missing;
    for (const TableSpec* table : AppSchema::allSchemaEntities()) {
        // The set compares names with regard to case, unlike SQLite itself.
        if (!stillToCome.contains(table) && !present.contains(table->sqlName())) {
            missing << table->sqlName();
        }
    }
    return missing;
}

void SchemaMigrations::runStep(SqliteConnection& connection, int step)
{
    // The rebuild switches foreign keys, which SQLite ignores inside a transaction.
    if (step == 16) {
        // The rebuild opens its own transaction, so the tables and indexes below go into a second
        // one. If that one fails, `projects` may already be rebuilt; running the step again
        // rebuilds it from the same rows.
        rebuildProjects(connection);
        connection.inTransaction([&connection] {
            createTablesOfStep(connection, 16);
            AppSchema::createSyncIndexes(connection);
        });
        return;
    }
    // One transaction per step ties a schema change to the backfill that fills its new columns.
    connection.inTransaction([&connection, step] {
        switch (step) {
        case 2:
            addConversationStatus(connection);
            break;
        case 3:
            addColumnIfMissing(connection, ConversationsTable::spec(), QStringLiteral("task_notes"));
            break;
        case 4:
            addColumnIfMissing(connection, ConversationsTable::spec(), QStringLiteral("priority"));
            break;
        case 5:
            addSnippetInclusionColumns(connection);
            break;
        case 6:
            addAttachmentSourceType(connection);
            break;
        case 7:
            addConversationSummaryColumns(connection);
            break;
        case 8:
            addConversationCompletedAt(connection);
            break;
        case 9:
            createTablesOfStep(connection, 9);
            AppSchema::createSyncIndexes(connection);
            break;
        case 10:
            createSyncLocalCounterTable(connection);
            break;
        case 11:
        case 15:
            createTablesOfStep(connection, step);
            break;
        case 12:
            addConversationConflictMetadata(connection);
            break;
        case 13:
            addSyncGenerationId(connection);
            break;
        case 14:
            createTablesOfStep(connection, 14);
            AppSchema::createSyncIndexes(connection);
            break;
        default:
            break;
        }
    });
}

// Creates in list order; a step without entries creates nothing.
void SchemaMigrations::createTablesOfStep(SqliteConnection& connection, int step)
{
    for (const StepTable& entry : stepTables()) {
        if (entry.step == step) {
            createTableIfMissing(connection, *entry.table);
        }
    }
}

void SchemaMigrations::addColumnIfMissing(SqliteConnection& connection, const TableSpec& table, const QString& column)
{
    // SQLite rejects adding a column twice, and the column may well be there: a `sync_state`
    // created in step 9 from the current description already has what step 13 adds. The name must
    // be one the description knows, since its index is used unchecked.
    if (!AppSchema::tableHasColumn(connection, table.sqlName(), column)) {
        connection.executeScript(table.addColumnSql(table.indexOfSqlName(column)));
    }
}

void SchemaMigrations::createTableIfMissing(SqliteConnection& connection, const TableSpec& table)
{
    // An existing table is left as it is, whatever columns it has. A column new to it needs
    // addColumnIfMissing().
    if (!AppSchema::tableExists(connection, table.sqlName())) {
        connection.executeScript(table.createTableSql());
    }
}

// Steps 2 to 4 alter `conversations` without looking for it: every version had it.
void SchemaMigrations::addConversationStatus(SqliteConnection& connection)
{
    // The column must exist before the backfill below names it. That backfill sets the status of
    // every task, also where the column was already there.
    addColumnIfMissing(connection, ConversationsTable::spec(), QStringLiteral("status"));
    connection.executeScript(SchemaBackfillStatements::conversationStatuses());
}

void SchemaMigrations::addSnippetInclusionColumns(SqliteConnection& connection)
{
    // No step creates `snippets`, so a file without it is passed over here.
    if (AppSchema::tableExists(connection, QStringLiteral("snippets"))) {
        addColumnIfMissing(connection, SnippetsTable::spec(), QStringLiteral("include_in_new_prompts"));
        addColumnIfMissing(connection, SnippetsTable::spec(), QStringLiteral("include_order"));
    }
}

void SchemaMigrations::addAttachmentSourceType(SqliteConnection& connection)
{
    // Like `snippets`, this table belongs to no step and may be absent.
    if (AppSchema::tableExists(connection, QStringLiteral("attachments"))) {
        addColumnIfMissing(connection, AttachmentsTable::spec(), QStringLiteral("source_type"));
    }
}

void SchemaMigrations::addConversationSummaryColumns(SqliteConnection& connection)
{
    if (!AppSchema::tableExists(connection, kConversations)) {
        return;
    }
    // One UPDATE sets all four columns, so they must all be in place before it runs.
    for (const char* column : {"derived_title", "preview_text", "dialog_count", "open_dialog_count"}) {
        addColumnIfMissing(connection, ConversationsTable::spec(), QString::fromLatin1(column));
    }
    // The statement may name only tables that the file has, so both are looked up first.
    const bool hasDialogs = AppSchema::tableExists(connection, QStringLiteral("dialogs"));
    const bool hasAttachments = AppSchema::tableExists(connection, QStringLiteral("attachments"));
    connection.executeScript(SchemaBackfillStatements::conversationSummaries(hasDialogs, hasAttachments));
}

void SchemaMigrations::addConversationCompletedAt(SqliteConnection& connection)
{
    if (!AppSchema::tableExists(connection, kConversations)) {
        return;
    }
    // The backfill reads the task status that step 2 fills in, so this step has to come later.
    addColumnIfMissing(connection, ConversationsTable::spec(), QStringLiteral("completed_at"));
    const bool hasDialogs = AppSchema::tableExists(connection, QStringLiteral("dialogs"));
    connection.executeScript(SchemaBackfillStatements::conversationCompletedAt(hasDialogs));
}

void SchemaMigrations::createSyncLocalCounterTable(SqliteConnection& connection)
{
    // The counter table must exist before its first row is written; otherwise the next call
    // returns without doing anything.
    createTablesOfStep(connection, 10);
    initializePendingMutationEnqueueCounter(connection);
    AppSchema::createSyncIndexes(connection);
}

// Sequence numbers issued before the counter existed must never be issued again.
void SchemaMigrations::initializePendingMutationEnqueueCounter(SqliteConnection& connection)
{
    // The highest number is read from one table and stored in the other, so both are needed.
    if (!AppSchema::tableExists(connection, QStringLiteral("pending_mutations")) ||
        !AppSchema::tableExists(connection, QStringLiteral("sync_local_counters"))) {
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // For an empty queue MAX gives NULL and COALESCE makes it 0, so the counter then starts from
    // 0.
    const qint64 maxSeq = integerOf(connection.queryScalar(QStringLiteral("SELECT COALESCE(MAX(local_enqueue_seq), 0) "
                                                                          "AS max_seq\nFROM pending_mutations")));
    const std::optional<SqlValue> issued = connection.queryScalar(
        QStringLiteral("SELECT last_issued_value FROM sync_local_counters WHERE counter_name = ? LIMIT 1"),
        {QString(kEnqueueCounterName)});
    // The counter is only ever raised. With 42 as the highest number in the queue, a missing row
    // is created with 42, a stored 40 becomes 42, and a stored 50 stays, because numbers up to 50
    // were issued even if their mutations are gone.
    if (!issued) {
        connection.execute(QStringLiteral("INSERT INTO sync_local_counters (counter_name, last_issued_value, "
                                          "updated_at) VALUES (?, ?, ?)"),
                           {QString(kEnqueueCounterName), maxSeq, now});
    } else if (integerOf(issued) < maxSeq) {
        connection.execute(QStringLiteral("UPDATE sync_local_counters SET last_issued_value = ?, updated_at = ? "
                                          "WHERE counter_name = ?"),
                           {maxSeq, now, QString(kEnqueueCounterName)});
    }
}

void SchemaMigrations::addConversationConflictMetadata(SqliteConnection& connection)
{
    if (AppSchema::tableExists(connection, kConversations)) {
        // Each column is checked by itself, so a file that has some of them gets just the rest.
        for (const char* column : {"conflict_group_id", "conflict_origin_conversation_id", "conflict_source_device_id",
                                   "conflict_source_device_name", "conflict_created_at", "conflict_reason"}) {
            addColumnIfMissing(connection, ConversationsTable::spec(), QString::fromLatin1(column));
        }
    }
    createTablesOfStep(connection, 12);
    AppSchema::createSyncIndexes(connection);
}

void SchemaMigrations::addSyncGenerationId(SqliteConnection& connection)
{
    // An existing table gains the column; a missing one is created whole, with the column already
    // in its description.
    if (AppSchema::tableExists(connection, QStringLiteral("sync_state"))) {
        addColumnIfMissing(connection, SyncStatesTable::spec(), QStringLiteral("sync_generation_id"));
    } else {
        createTablesOfStep(connection, 13);
    }
}

// Replaces `projects` by a table of its current definition holding the same rows, and recreates
// what hung on the old table (among them the single-default index).
void SchemaMigrations::rebuildProjects(SqliteConnection& connection)
{
    const TableSpec& projects = ProjectsTable::spec();
    if (!AppSchema::tableExists(connection, projects.sqlName())) {
        return;
    }
    // Dropping a table with foreign keys on makes SQLite delete its rows first, which could
    // cascade into tables that refer to `projects` or fail on them. The earlier setting is
    // remembered so that a connection that had them off keeps them off.
    const bool foreignKeysWereOn = integerOf(connection.queryScalar(QStringLiteral("PRAGMA foreign_keys;"))) != 0;
    if (foreignKeysWereOn) {
        connection.executeScript(QStringLiteral("PRAGMA foreign_keys = OFF;"));
    }
    try {
        connection.inTransaction([&connection, &projects] {
            QStringList dependents;
            // Read before the drop, which also removes the table's indexes and triggers from
            // sqlite_master. Entries without SQL are the automatic indexes behind PRIMARY KEY and
            // UNIQUE; CREATE TABLE makes those again itself.
            for (const SqlRow& row :
                 connection.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ? AND type IN "
                                                 "('index', 'trigger', 'view') AND sql IS NOT NULL ORDER BY rowid"),
                                  {projects.sqlName()})) {
                dependents << std::get<QString>(row.at(0));
            }
            const QString copy = QStringLiteral("projects__rebuild");
            // A table left under this name would make the CREATE below fail.
            connection.executeScript(QStringLiteral("DROP TABLE IF EXISTS \"%1\";").arg(copy));
            connection.executeScript(projects.createTableSql(copy));
            QStringList columns;
            for (const ColumnSpec& column : projects.columns()) {
                columns << column.quotedName();
            }
            // The same list names the columns on both sides, so values are matched by name and the
            // old table may hold its columns in another order. It must have every column of the
            // current description, or the SELECT fails.
            const QString list = columns.join(QStringLiteral(", "));
            connection.executeScript(
                QStringLiteral("INSERT INTO \"%1\" (%2) SELECT %2 FROM projects;").arg(copy, list));
            // The old table goes only after its rows are copied, and the copy takes the name once
            // it is free. Renaming the old table away instead could make SQLite redirect other
            // tables' references to the old one.
            connection.executeScript(QStringLiteral("DROP TABLE projects;"));
            connection.executeScript(QStringLiteral("ALTER TABLE \"%1\" RENAME TO projects;").arg(copy));
            // The saved statements name `projects`, so they can run only after the rename.
            for (const QString& statement : dependents) {
                connection.executeScript(statement);
            }
        });
    } catch (...) {
        if (foreignKeysWereOn) {
            connection.executeScript(QStringLiteral("PRAGMA foreign_keys = ON;"));
        }
        throw;
    }
    // Switching the checks on does not examine rows already stored. References from other tables
    // still match, because the key values were copied unchanged.
    if (foreignKeysWereOn) {
        connection.executeScript(QStringLiteral("PRAGMA foreign_keys = ON;"));
    }
}

} // namespace quillory
