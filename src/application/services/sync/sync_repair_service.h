#pragma once

#include "application/services/sync/library_operation_context.h"
#include "application/services/sync/sync_repair_action_result.h"

#include <qcoro/qcorotask.h>

namespace quillory {

// The two ways out when the local and the cloud library disagree beyond what sync settles by
// itself. Both throw on failure; the sync run turns the error into its outcome. A caller of the reload
// inside the library operation queue passes its context: the wipe queues itself and would otherwise
// wait behind that caller.
class SyncRepairService {
public:
    virtual ~SyncRepairService() = default;
    // Makes the local library the account's cloud library through a restore/reset.
    virtual QCoro::Task<SyncRepairActionResult> useLocalLibraryAsCloud() = 0;
    // Replaces the local library with the cloud's current generation, after a safety backup.
    virtual QCoro::Task<SyncRepairActionResult>
    replaceLocalLibraryFromCloud(LibraryOperationContext operation = {}) = 0;
};

} // namespace quillory
