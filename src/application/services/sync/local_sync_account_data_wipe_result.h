#pragma once

#include <array>

namespace quillory {

// Rows deleted from each sync table by the account data wipe.
struct LocalSyncAccountDataWipeResult {
    int pendingMutationsDeleted = 0;
    int syncStatesDeleted = 0;
    int entitySyncMetaDeleted = 0;
    int acknowledgedDeleteBarriersDeleted = 0;
    int librarySyncBindingsDeleted = 0;
    int attachmentLocalCachesDeleted = 0;
    int attachmentTransferJobsDeleted = 0;
    int conflictStagingEntriesDeleted = 0;
    int conflictForkJobsDeleted = 0;
    int syncLocalCountersDeleted = 0;

    bool operator==(const LocalSyncAccountDataWipeResult&) const = default;
};

// One table of the sync bookkeeping and the member of the wipe's result that counts its rows.
struct SyncBookkeepingTable {
    const char* name;
    int LocalSyncAccountDataWipeResult::*deletedRows;
};

// Every table that ties the library to a sync account, in the order the wipes empty them. The
// whole-library wipe, the restore/reset's reset of the local bookkeeping and the account data wipe
// (with its counts) all follow this one list, so that a table added here is emptied by each.
inline constexpr std::array<SyncBookkeepingTable, 10> syncBookkeepingTables{{
    {"pending_mutations", &LocalSyncAccountDataWipeResult::pendingMutationsDeleted},
    {"sync_state", &LocalSyncAccountDataWipeResult::syncStatesDeleted},
    {"entity_sync_meta", &LocalSyncAccountDataWipeResult::entitySyncMetaDeleted},
    {"acknowledged_delete_barriers", &LocalSyncAccountDataWipeResult::acknowledgedDeleteBarriersDeleted},
    {"library_sync_binding", &LocalSyncAccountDataWipeResult::librarySyncBindingsDeleted},
    {"attachment_local_cache", &LocalSyncAccountDataWipeResult::attachmentLocalCachesDeleted},
    {"attachment_transfer_jobs", &LocalSyncAccountDataWipeResult::attachmentTransferJobsDeleted},
    {"conflict_staging", &LocalSyncAccountDataWipeResult::conflictStagingEntriesDeleted},
    {"conflict_fork_jobs", &LocalSyncAccountDataWipeResult::conflictForkJobsDeleted},
    {"sync_local_counters", &LocalSyncAccountDataWipeResult::syncLocalCountersDeleted},
}};

} // namespace quillory
