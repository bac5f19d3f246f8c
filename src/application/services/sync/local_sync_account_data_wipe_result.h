#pragma once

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

} // namespace quillory
