#pragma once

#include "application/services/sync/sync_conflict_open_outcome.h"
#include "domain/records/conflict_staging_table.h"

#include <qcoro/qcorotask.h>

#include <vector>

namespace quillory {

// What the sync alerts page does with the staged conflicts: list those that need attention,
// acknowledge one, and open the task or prompt one is about. SyncConflictService is the program's.
class SyncConflictOperations {
public:
    virtual ~SyncConflictOperations() = default;

    // The newest first.
    virtual QCoro::Task<std::vector<ConflictStagingEntry>> listUnresolvedConflicts() = 0;
    virtual QCoro::Task<> acknowledgeConflict(ConflictStagingEntry entry) = 0;
    virtual QCoro::Task<SyncConflictOpenOutcome> openAffectedItem(ConflictStagingEntry entry) = 0;

protected:
    SyncConflictOperations() = default;
};

} // namespace quillory
