#pragma once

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
};

} // namespace quillory
