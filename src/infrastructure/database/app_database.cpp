#include "infrastructure/database/app_database.h"

#include "infrastructure/database/open_app_database_connection.h"
#include "infrastructure/database/schema/table_spec.h"
#include "infrastructure/database/tables/acknowledged_delete_barriers_table.h"
#include "infrastructure/database/tables/attachment_cleanup_jobs_table.h"
#include "infrastructure/database/tables/attachment_local_cache_table.h"
#include "infrastructure/database/tables/attachment_transfer_jobs_table.h"
#include "infrastructure/database/tables/attachments_table.h"
#include "infrastructure/database/tables/conflict_fork_jobs_table.h"
#include "infrastructure/database/tables/conflict_staging_table.h"
#include "infrastructure/database/tables/conversations_table.h"
#include "infrastructure/database/tables/dialog_tags_table.h"
#include "infrastructure/database/tables/dialog_versions_table.h"
#include "infrastructure/database/tables/dialogs_table.h"
#include "infrastructure/database/tables/entity_sync_meta_table.h"
#include "infrastructure/database/tables/library_sync_binding_table.h"
#include "infrastructure/database/tables/local_library_operation_locks_table.h"
#include "infrastructure/database/tables/pending_mutations_table.h"
#include "infrastructure/database/tables/projects_table.h"
#include "infrastructure/database/tables/snippets_table.h"
#include "infrastructure/database/tables/sync_local_counters_table.h"
#include "infrastructure/database/tables/sync_state_table.h"
#include "infrastructure/database/tables/tags_table.h"

namespace quillory {
AppDatabase::AppDatabase(const QString& path, const Clock& clock)
    : AppDatabase(path, clock, Options())
{
}

AppDatabase::AppDatabase(const QString& path, const Clock& clock, Options options)
{
    DatabaseConnectionSetup setup;
    setup.onOpen = [clock = &clock, upgrade = std::move(options.upgrade)](SqliteConnection& connection) {
        AppSchema::openingSequence(connection, clock->nowMs(), upgrade);
    };
    setup.deletePropagation = AppSchema::deletePropagationRules();
    setup.defensive = options.defensive;
    connection_ = openAppDatabaseConnection(path, std::move(setup));
}

AppDatabase::~AppDatabase() = default;

QCoro::Task<> AppDatabase::checkpoint()
{
    return connection_->checkpoint();
}

QCoro::Task<> AppDatabase::close()
{
    return connection_->close();
}

const TableSpec& AppDatabase::projects()
{
    return ProjectsTable::spec();
}

const TableSpec& AppDatabase::conversations()
{
    return ConversationsTable::spec();
}

const TableSpec& AppDatabase::dialogs()
{
    return DialogsTable::spec();
}

const TableSpec& AppDatabase::dialogVersions()
{
    return DialogVersionsTable::spec();
}

const TableSpec& AppDatabase::tags()
{
    return TagsTable::spec();
}

const TableSpec& AppDatabase::dialogTags()
{
    return DialogTagsTable::spec();
}

const TableSpec& AppDatabase::snippets()
{
    return SnippetsTable::spec();
}

const TableSpec& AppDatabase::attachments()
{
    return AttachmentsTable::spec();
}

const TableSpec& AppDatabase::pendingMutations()
{
    return PendingMutationsTable::spec();
}

const TableSpec& AppDatabase::syncStates()
{
    return SyncStatesTable::spec();
}

const TableSpec& AppDatabase::entitySyncMetas()
{
    return EntitySyncMetasTable::spec();
}

const TableSpec& AppDatabase::acknowledgedDeleteBarriers()
{
    return AcknowledgedDeleteBarriersTable::spec();
}

const TableSpec& AppDatabase::librarySyncBindings()
{
    return LibrarySyncBindingsTable::spec();
}

const TableSpec& AppDatabase::attachmentLocalCaches()
{
    return AttachmentLocalCachesTable::spec();
}

const TableSpec& AppDatabase::attachmentTransferJobs()
{
    return AttachmentTransferJobsTable::spec();
}

const TableSpec& AppDatabase::conflictStagingEntries()
{
    return ConflictStagingEntriesTable::spec();
}

const TableSpec& AppDatabase::syncLocalCounters()
{
    return SyncLocalCountersTable::spec();
}

const TableSpec& AppDatabase::conflictForkJobs()
{
    return ConflictForkJobsTable::spec();
}

const TableSpec& AppDatabase::localLibraryOperationLocks()
{
    return LocalLibraryOperationLocksTable::spec();
}

const TableSpec& AppDatabase::attachmentCleanupJobs()
{
    return AttachmentCleanupJobsTable::spec();
}

} // namespace quillory
