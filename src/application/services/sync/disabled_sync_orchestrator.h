#pragma once

#include "application/services/sync/sync_orchestrator.h"

#include <QList>

namespace quillory {

// The orchestrator of a build without a sync engine: every run ends at once as not configured.
// It remembers the requests it was sent, so the workspace's foreground bridges can be followed.
class DisabledSyncOrchestrator final : public SyncOrchestrator {
public:
    QCoro::Task<SyncOrchestratorRunResult> run(SyncOrchestratorRequest request) override;

    const QList<SyncOrchestratorRequest>& requests() const { return requests_; }

private:
    QList<SyncOrchestratorRequest> requests_;
};

} // namespace quillory
