#pragma once

namespace quillory {

enum class SyncOrchestratorResultDisposition {
    synced,
    noOp,
    pulledCloudLibrary,
    promotedLocalLibrary,
    needsSourceChoice,
    needsSyncRecovery,
    blockedLegal,
    blockedAccountMismatch,
    blockedNotConfigured,
    failed,
};

// The outcome of one sync run; failures are dispositions, never errors towards the caller.
struct SyncOrchestratorRunResult {
    SyncOrchestratorResultDisposition disposition = SyncOrchestratorResultDisposition::noOp;
};

} // namespace quillory
