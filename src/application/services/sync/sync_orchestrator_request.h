#pragma once

namespace quillory {

// Why a sync run was asked for.
enum class SyncOrchestratorTrigger {
    startup,
    resume,
    postImportRestoreReset,
    manualSync,
    resolutionAction,
};

// The request of one sync run.
struct SyncOrchestratorRequest {
    SyncOrchestratorTrigger trigger = SyncOrchestratorTrigger::startup;

    friend bool operator==(const SyncOrchestratorRequest&, const SyncOrchestratorRequest&) = default;
};

} // namespace quillory
