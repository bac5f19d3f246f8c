#include "infrastructure/database/app_schema.h"

#include "core/utils/text_normalizer.h"
#include "domain/records/acknowledged_delete_barriers_table.h"
#include "domain/records/attachment_cleanup_jobs_table.h"
#include "domain/records/attachment_local_cache_table.h"
#include "domain/records/attachment_transfer_jobs_table.h"
#include "domain/records/attachments_table.h"
#include "domain/records/conflict_fork_jobs_table.h"
#include "domain/records/conflict_staging_table.h"
#include "domain/records/conversations_table.h"
#include "domain/records/dialog_tags_table.h"
#include "domain/records/dialog_versions_table.h"
#include "domain/records/dialogs_table.h"
#include "domain/records/entity_sync_meta_table.h"
#include "domain/records/library_sync_binding_table.h"
#include "domain/records/local_library_operation_locks_table.h"
#include "domain/records/pending_mutations_table.h"
#include "domain/records/projects_table.h"
#include "domain/records/snippets_table.h"
#include "domain/records/sync_local_counters_table.h"
#include "domain/records/sync_state_table.h"
#include "domain/records/tags_table.h"
#include "infrastructure/database/damaged_library_file_error.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/storage/app_storage_exception.h"

namespace quillory {
namespace {

// Created with a new database, and at every opening of an older or current one where missing (an
// old file may lack a content table altogether; its indexes wait for it).
struct ContentIndex {
    QString table;
    QString statement;
};

const std::vector<ContentIndex> kContentIndexes = {
    {QStringLiteral("conversations"),
     QStringLiteral("CREATE INDEX IF NOT EXISTS conversations_project_id_last_activity_idx ON conversations "
                    "(project_id, last_activity_at DESC);")},
    {QStringLiteral("dialogs"),
     QStringLiteral("CREATE INDEX IF NOT EXISTS dialogs_conversation_id_sort_order_idx ON dialogs "
                    "(conversation_id, sort_order);")},
    {QStringLiteral("dialogs"),
     QStringLiteral("CREATE INDEX IF NOT EXISTS dialogs_conversation_id_status_idx ON dialogs "
                    "(conversation_id, status);")},
    {QStringLiteral("dialog_versions"),
     QStringLiteral("CREATE INDEX IF NOT EXISTS dialog_versions_dialog_id_version_number_idx ON dialog_versions "
                    "(dialog_id, version_number DESC);")},
    {QStringLiteral("attachments"),
     QStringLiteral("CREATE INDEX IF NOT EXISTS attachments_dialog_id_idx ON attachments (dialog_id);")},
    {QStringLiteral("dialog_tags"),
     QStringLiteral("CREATE INDEX IF NOT EXISTS dialog_tags_tag_id_dialog_id_idx ON dialog_tags (tag_id, dialog_id);")},
    {QStringLiteral("projects"),
     QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS projects_single_default_idx ON projects "
                    "(is_default_no_project) WHERE is_default_no_project = 1;")},
    // Only the few rows that mark an entity for deletion, which every list leaves out: reading
    // their ids from here costs next to nothing whatever the size of the library.
    {QStringLiteral("entity_sync_meta"),
     QStringLiteral("CREATE INDEX IF NOT EXISTS entity_sync_meta_pending_delete_idx ON entity_sync_meta "
                    "(entity_type, entity_id) WHERE pending_delete = 1;")},
};

// Issued only when `table` exists and, where given, has `column`: an upgrade step may run this on a
// file that does not have every table yet.
struct SyncIndex {
    QString table;
    QString column;
    QString statement;
};

const std::vector<SyncIndex> kSyncIndexes = {
    {QStringLiteral("pending_mutations"), QString(),
     QStringLiteral("CREATE INDEX IF NOT EXISTS pending_mutations_status_retry_seq_idx ON pending_mutations "
                    "(status, retry_after_at, local_enqueue_seq);")},
    {QStringLiteral("pending_mutations"), QString(),
     QStringLiteral("CREATE INDEX IF NOT EXISTS pending_mutations_entity_seq_idx ON pending_mutations "
                    "(entity_type, entity_id, local_enqueue_seq);")},
    {QStringLiteral("attachment_transfer_jobs"), QString(),
     QStringLiteral("CREATE INDEX IF NOT EXISTS attachment_transfer_jobs_status_retry_idx ON attachment_transfer_jobs "
                    "(status, retry_after_at, created_at);")},
    {QStringLiteral("attachment_transfer_jobs"), QString(),
     QStringLiteral("CREATE INDEX IF NOT EXISTS attachment_transfer_jobs_attachment_status_idx ON "
                    "attachment_transfer_jobs (attachment_id, status);")},
    {QStringLiteral("conflict_staging"), QString(),
     QStringLiteral("CREATE INDEX IF NOT EXISTS conflict_staging_resolved_detected_idx ON conflict_staging "
                    "(resolved_at, detected_at);")},
    {QStringLiteral("entity_sync_meta"), QString(),
     QStringLiteral("CREATE INDEX IF NOT EXISTS entity_sync_meta_dirty_updated_idx ON entity_sync_meta "
                    "(dirty, updated_at);")},
    {QStringLiteral("acknowledged_delete_barriers"), QString(),
     QStringLiteral("CREATE INDEX IF NOT EXISTS acknowledged_delete_barriers_root_idx ON acknowledged_delete_barriers "
                    "(account_id, deletion_root_entity_type, deletion_root_entity_id);")},
    {QStringLiteral("conversations"), QStringLiteral("conflict_group_id"),
     QStringLiteral("CREATE INDEX IF NOT EXISTS conversations_conflict_pack_idx ON conversations "
                    "(COALESCE(conflict_group_id, id), archived_at);")},
    {QStringLiteral("conflict_fork_jobs"), QString(),
     QStringLiteral("CREATE INDEX IF NOT EXISTS conflict_fork_jobs_original_idx ON conflict_fork_jobs "
                    "(account_id, original_conversation_id, status);")},
    {QStringLiteral("attachment_cleanup_jobs"), QString(),
     QStringLiteral("CREATE INDEX IF NOT EXISTS attachment_cleanup_jobs_created_idx ON attachment_cleanup_jobs "
                    "(created_at);")},
};

// Written only by the search index code; no trigger fills them.
const QStringList kFtsTables = {
    QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS dialog_fts USING fts5(dialog_id UNINDEXED, conversation_id "
                   "UNINDEXED, body, tags, conversation_title, project_name);"),
    QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS snippet_fts USING fts5(snippet_id UNINDEXED, title, content);"),
};

} // namespace

const std::vector<const TableSpec*>& AppSchema::allSchemaEntities()
{
    static const std::vector<const TableSpec*> tables = {
        &ProjectsTable::spec(),
        &ConversationsTable::spec(),
        &DialogsTable::spec(),
        &DialogVersionsTable::spec(),
        &TagsTable::spec(),
        &DialogTagsTable::spec(),
        &SnippetsTable::spec(),
        &AttachmentsTable::spec(),
        &PendingMutationsTable::spec(),
        &SyncStatesTable::spec(),
        &EntitySyncMetasTable::spec(),
        &AcknowledgedDeleteBarriersTable::spec(),
        &LibrarySyncBindingsTable::spec(),
        &AttachmentLocalCachesTable::spec(),
        &AttachmentTransferJobsTable::spec(),
        &ConflictStagingEntriesTable::spec(),
        &SyncLocalCountersTable::spec(),
        &ConflictForkJobsTable::spec(),
        &LocalLibraryOperationLocksTable::spec(),
        &AttachmentCleanupJobsTable::spec(),
    };
    return tables;
}

const std::vector<DeletePropagationRule>& AppSchema::deletePropagationRules()
{
    static const std::vector<DeletePropagationRule> rules = {
        {QStringLiteral("dialogs"), QStringLiteral("dialog_versions")},
        {QStringLiteral("dialogs"), QStringLiteral("dialog_tags")},
        {QStringLiteral("tags"), QStringLiteral("dialog_tags")},
        {QStringLiteral("dialogs"), QStringLiteral("attachments")},
        {QStringLiteral("attachments"), QStringLiteral("attachment_local_cache")},
        {QStringLiteral("attachments"), QStringLiteral("attachment_transfer_jobs")},
    };
    return rules;
}

const QStringList& AppSchema::legacyTriggerNames()
{
    static const QStringList names = {
        QStringLiteral("dialogs_sync_conversation_status_after_insert"),
        QStringLiteral("dialogs_sync_conversation_status_after_update"),
        QStringLiteral("dialogs_sync_conversation_status_after_delete"),
    };
    return names;
}

void AppSchema::openingSequence(SqliteConnection& connection, qint64 nowMs, const SchemaUpgrade& upgrade,
                                const FullTextIndexCompletion& completeIndex)
{
    const int storedVersion = connection.userVersion();
    if (storedVersion > schemaVersion) {
        // Re-stamping such a file as ours would let this version write into a schema it does not know.
        throw AppStorageException(
            QStringLiteral("This library was written by a newer version of Quillory. Update Quillory to open it."));
    }
    const bool isNew = storedVersion == 0;
    const bool upgrading = !isNew && storedVersion != schemaVersion;
    if (isNew) {
        connection.inTransaction([&connection] { createSchema(connection); });
    } else if (upgrading) {
        upgrade(connection, storedVersion, schemaVersion);
    }
    applyConnectionPragmas(connection);
    connection.inTransaction([&] {
        if (!isNew) {
            // The upgrade steps create neither: without the full-text tables every index write of
            // an upgraded library failed, and without the indexes its lists read every row. A
            // current file that lost them gets them back the same way.
            createIndexes(connection);
            createFtsTables(connection);
            if (completeIndex) {
                completeIndex(connection, upgrading);
            }
        }
        dropLegacyConversationStatusTriggers(connection);
        seedDefaultProject(connection, nowMs);
    });
    connection.setUserVersion(schemaVersion);
}

void AppSchema::checkStructure(SqliteConnection& connection)
{
    const std::optional<SqlValue> verdict = connection.queryScalar(QStringLiteral("PRAGMA quick_check;"));
    const auto* text = verdict ? std::get_if<QString>(&*verdict) : nullptr;
    if (text == nullptr || *text != QStringLiteral("ok")) {
        throw DamagedLibraryFileError(QStringLiteral("The library file failed SQLite's quick check: ") +
                                      (text != nullptr ? *text : QStringLiteral("no verdict")));
    }
}

void AppSchema::createSchema(SqliteConnection& connection)
{
    createTables(connection);
    createIndexes(connection);
    createSyncIndexes(connection);
    createFtsTables(connection);
}

void AppSchema::createTables(SqliteConnection& connection)
{
    for (const TableSpec* table : allSchemaEntities()) {
        connection.executeScript(table->createTableSql());
    }
}

void AppSchema::createIndexes(SqliteConnection& connection)
{
    for (const ContentIndex& index : kContentIndexes) {
        if (tableExists(connection, index.table)) {
            connection.executeScript(index.statement);
        }
    }
}

void AppSchema::createSyncIndexes(SqliteConnection& connection)
{
    for (const SyncIndex& index : kSyncIndexes) {
        const bool applies = index.column.isEmpty() ? tableExists(connection, index.table)
                                                    : tableHasColumn(connection, index.table, index.column);
        if (applies) {
            connection.executeScript(index.statement);
        }
    }
}

void AppSchema::createFtsTables(SqliteConnection& connection)
{
    for (const QString& statement : kFtsTables) {
        connection.executeScript(statement);
    }
}

void AppSchema::applyConnectionPragmas(SqliteConnection& connection)
{
    connection.executeScript(QStringLiteral("PRAGMA foreign_keys = ON;"));
    connection.executeScript(QStringLiteral("PRAGMA journal_mode = WAL;"));
    // In WAL mode NORMAL loses no committed transaction on an application crash, only possibly the
    // last ones on a power loss, and saves a sync per commit.
    connection.executeScript(QStringLiteral("PRAGMA synchronous = NORMAL;"));
    // SQLite's own 2 MB of pages is less than one large task's prompt list reads (about 10 MB for
    // 2,000 prompts with their saved texts): every run of its watch, after each autosave among
    // them, read the whole list from the file again, page by page. Pages are held only once read.
    connection.executeScript(QStringLiteral("PRAGMA cache_size = -%1;").arg(kPageCacheKiB));
}

void AppSchema::dropLegacyConversationStatusTriggers(SqliteConnection& connection)
{
    for (const QString& name : legacyTriggerNames()) {
        connection.executeScript(QStringLiteral("DROP TRIGGER IF EXISTS ") + name + QLatin1Char(';'));
    }
}

void AppSchema::seedDefaultProject(SqliteConnection& connection, qint64 nowMs)
{
    // A renamed default project returns to its name at every opening. The row is written only when
    // it differs, so an opening that finds it as it should be changes nothing, and its creation
    // time stays the first one.
    const QString name = defaultProjectName;
    connection.execute(QStringLiteral("INSERT INTO projects (id, name, normalized_name, is_default_no_project, "
                                      "created_at, updated_at) VALUES (?, ?, ?, 1, ?, ?) "
                                      "ON CONFLICT (id) DO UPDATE SET name = excluded.name, "
                                      "normalized_name = excluded.normalized_name, is_default_no_project = 1, "
                                      "updated_at = excluded.updated_at "
                                      "WHERE projects.name IS NOT excluded.name "
                                      "OR projects.normalized_name IS NOT excluded.normalized_name "
                                      "OR projects.is_default_no_project IS NOT 1"),
                       {QString(defaultProjectId), name, TextNormalizer::normalizeTagName(name), nowMs, nowMs});
}

bool AppSchema::tableExists(SqliteConnection& connection, const QString& table)
{
    const auto count = connection.queryScalar(QStringLiteral("SELECT COUNT(*) AS count\n"
                                                             "FROM sqlite_master\n"
                                                             "WHERE type = 'table' AND name = ?"),
                                              {table});
    const auto* number = count ? std::get_if<qint64>(&*count) : nullptr;
    return number && *number > 0;
}

bool AppSchema::tableHasColumn(SqliteConnection& connection, const QString& table, const QString& column)
{
    // The table-valued form of PRAGMA table_info, so that the table name is bound, not spliced.
    bool found = false;
    connection.forEachRow(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table},
                          [&found, &column](const SqliteStatement& statement) {
                              const SqlValue name = statement.column(0);
                              const auto* text = std::get_if<QString>(&name);
                              found = found || (text && *text == column);
                          });
    return found;
}

} // namespace quillory
