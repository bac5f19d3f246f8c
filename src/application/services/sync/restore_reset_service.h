#pragma once

#include "application/services/sync/restore_reset_run_result.h"
#include "application/services/sync/sync_push_context.h"

#include <qcoro/qcorotask.h>

namespace quillory {

// Carries an active restore/reset marker through its remaining phases, making the local library
// the account's new cloud library. Called from inside the library operation queue only.
class RestoreResetService {
public:
    virtual ~RestoreResetService() = default;
    // The not-performed result when no marker is active; throws when a step fails, leaving the
    // marker on disk for the next run.
    virtual QCoro::Task<RestoreResetRunResult> runIfNeeded(SyncPushContext context) = 0;
};

} // namespace quillory
