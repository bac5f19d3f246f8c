#pragma once

#include "application/services/sync/sync_orchestrator_request.h"
#include "application/services/sync/sync_orchestrator_run_result.h"

#include <qcoro/qcorotask.h>

namespace quillory {

// The single entry of a sync run. Runs are serialised by the implementation; a run never fails
// towards its caller: its outcome, failures included, is in the result.
class SyncOrchestrator {
public:
    virtual ~SyncOrchestrator() = default;
    virtual QCoro::Task<SyncOrchestratorRunResult> run(SyncOrchestratorRequest request) = 0;
};

} // namespace quillory
