#pragma once

#include "application/services/sync/foreground_sync_pull_outcome.h"
#include "application/services/sync/foreground_sync_push_outcome.h"
#include "application/services/sync/local_library_sync_content_summary.h"
#include "application/services/sync/local_sync_pull_result.h"
#include "application/services/sync/sync_orchestrator_run_result.h"
#include "infrastructure/network/sync/sync_state_bootstrap_response.h"

#include <QtGlobal>

#include <optional>

namespace quillory {

// How the pull of a manual sync went.
enum class ManualSyncPullPhase { completed, skipped, failed };

// The push totals of a manual sync run.
struct ManualSyncSummary {
    qint64 successCount = 0;
    qint64 autoHandledConflictCount = 0;
    qint64 retryableFailureCount = 0;
    qint64 permanentFailureCount = 0;
    qint64 unsupportedCount = 0;

    friend bool operator==(const ManualSyncSummary&, const ManualSyncSummary&) = default;
};

// What one "Sync now" did, from which the workspace chooses its dialog or its toast.
struct ManualSyncOutcome {
    // All 0 when the run did no normal sync.
    ManualSyncSummary summary;
    // The disposition that stopped the push passes; none when they ran out of work.
    std::optional<ForegroundSyncPushDisposition> pushDisposition;
    // Skipped when the run did no normal sync.
    ManualSyncPullPhase pullPhase = ManualSyncPullPhase::skipped;
    // The pull's disposition when it did not pull.
    std::optional<ForegroundSyncPullDisposition> pullDisposition;
    std::optional<LocalSyncPullResult> pullResult;
    SyncOrchestratorResultDisposition disposition = SyncOrchestratorResultDisposition::noOp;
    std::optional<LocalLibrarySyncContentSummary> localContent;
    std::optional<SyncStateBootstrapResponse> state;
    // Outbox mutations in the status failed after the run.
    qint64 failedMutationCount = 0;

    // Something synced: a local change pushed, a conflict kept as a copy, or a remote change applied.
    bool didPerformUsefulSyncWork() const;
    // Nothing was tried because sync has no account, context or token, and nothing is waiting
    // behind that: the text "Sync is not configured or authenticated." is chosen by this.
    bool isNotConfiguredOrAuthenticated() const;

    friend bool operator==(const ManualSyncOutcome&, const ManualSyncOutcome&) = default;
};

} // namespace quillory
