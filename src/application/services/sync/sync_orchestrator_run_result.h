#pragma once

#include "application/services/sync/local_library_sync_content_summary.h"
#include "application/services/sync/restore_reset_run_result.h"
#include "application/services/sync/sync_orchestrator_normal_sync_result.h"
#include "infrastructure/network/sync/sync_state_bootstrap_response.h"

#include <exception>
#include <optional>

namespace quillory {

// Callers rely on the order from needsSourceChoice to blockedRestoreInProgress, and on failed
// coming last.
enum class SyncOrchestratorResultDisposition {
    synced,
    noOp,
    pulledCloudLibrary,
    promotedLocalLibrary,
    needsSourceChoice,
    needsSyncRecovery,
    blockedLegal,
    blockedAccountMismatch,
    blockedRestoreInProgress,
    blockedNotConfigured,
    failed,
};

// The outcome of one sync run; failures are dispositions, never errors towards the caller.
struct SyncOrchestratorRunResult {
    SyncOrchestratorResultDisposition disposition = SyncOrchestratorResultDisposition::noOp;
    // Present after a normal sync.
    std::optional<SyncOrchestratorNormalSyncResult> normalSync;
    // Present where the run counted the local library.
    std::optional<LocalLibrarySyncContentSummary> localContent;
    // The server's sync state, once it was fetched.
    std::optional<SyncStateBootstrapResponse> state;
    // What a restore/reset or a promotion of the local library did.
    std::optional<RestoreResetRunResult> restoreReset;
    // What went wrong; for blockedLegal, the legal gate's error.
    std::exception_ptr error;
};

} // namespace quillory
