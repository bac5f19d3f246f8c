#pragma once

#include "application/services/sync/sync_repair_action_result.h"

#include <qcoro/qcorotask.h>

namespace quillory {

// The two ways out when the local and the cloud library disagree beyond what sync settles by
// itself. Both throw on failure; the sync run turns the error into its outcome.
class SyncRepairService {
public:
    virtual ~SyncRepairService() = default;
    // Makes the local library the account's cloud library through a restore/reset.
    virtual QCoro::Task<SyncRepairActionResult> useLocalLibraryAsCloud() = 0;
    // Replaces the local library with the cloud's current generation, after a safety backup.
    virtual QCoro::Task<SyncRepairActionResult> replaceLocalLibraryFromCloud() = 0;
};

} // namespace quillory
