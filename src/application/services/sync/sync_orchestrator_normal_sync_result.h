#pragma once

#include "application/services/sync/foreground_sync_pull_outcome.h"
#include "application/services/sync/foreground_sync_push_outcome.h"
#include "application/services/sync/sync_push_summary.h"

#include <exception>
#include <optional>

namespace quillory {

enum class SyncOrchestratorPullPhase { completed, skipped, failed };

// The push passes and the pull of a run whose library follows the server's generation.
struct SyncOrchestratorNormalSyncResult {
    SyncPushSummary pushSummary;
    // What stopped the passes when it was not "pushed"; absent when they ran out of work.
    std::optional<ForegroundSyncPushDisposition> pushDisposition;
    SyncOrchestratorPullPhase pullPhase = SyncOrchestratorPullPhase::skipped;
    // The pull's disposition when it did not pull.
    std::optional<ForegroundSyncPullDisposition> pullDisposition;
    std::optional<LocalSyncPullResult> pullResult;
    // What the pull threw.
    std::exception_ptr pullError;

    bool didPerformUsefulSyncWork() const
    {
        const qint64 applied = pullResult ? pullResult->appliedCount : 0;
        return pushSummary.totals.successCount >= 1 || pushSummary.totals.autoHandledConflictCount >= 1 || applied >= 1;
    }
};

} // namespace quillory
