#pragma once

#include "application/services/sync/manual_sync_outcome.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace quillory {

class SyncOrchestrator;
class SyncResolutionStateController;

// What "Sync now" calls: one sync run, whose result also goes to the resolution state.
class ManualSyncService {
public:
    virtual ~ManualSyncService() = default;

    // The run itself never fails; a failure to count the outbox's failed mutations reaches the caller.
    virtual QCoro::Task<ManualSyncOutcome> syncNow() = 0;
};

// Runs the orchestrator with the trigger manualSync and builds the outcome from its result and the
// outbox's failed mutations. One per workspace scope.
class LocalManualSyncService final : public ManualSyncService {
public:
    using FailedMutationCounter = std::function<QCoro::Task<qint64>()>;

    LocalManualSyncService(SyncOrchestrator& orchestrator, SyncResolutionStateController& resolution,
                           FailedMutationCounter countFailedMutations);

    QCoro::Task<ManualSyncOutcome> syncNow() override;

    // The outcome of a run's result, given the failed mutations counted after it.
    static ManualSyncOutcome outcomeOf(const SyncOrchestratorRunResult& result, qint64 failedMutationCount);

private:
    SyncOrchestrator& orchestrator_;
    SyncResolutionStateController& resolution_;
    FailedMutationCounter countFailedMutations_;
};

} // namespace quillory
