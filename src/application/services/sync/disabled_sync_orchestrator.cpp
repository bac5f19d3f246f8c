/*
 * Appends each request to a list that is never trimmed here, then reports the run as blocked.
 */
#include "application/services/sync/disabled_sync_orchestrator.h"

namespace quillory {

QCoro::Task<SyncOrchestratorRunResult> DisabledSyncOrchestrator::run(SyncOrchestratorRequest request)
{
    requests_.append(request);
    co_return SyncOrchestratorRunResult{SyncOrchestratorResultDisposition::blockedNotConfigured};
}

} // namespace quillory
