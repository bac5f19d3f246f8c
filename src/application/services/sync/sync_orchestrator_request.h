#pragma once

#include <optional>

namespace quillory {

// Why a sync run was asked for.
enum class SyncOrchestratorTrigger {
    startup,
    resume,
    foregroundAuto,
    manualSync,
    postAuth,
    postImportRestoreReset,
    resolutionAction,
};

// What the user chose when sync waited for a decision. Only the first two change anything; a run
// asked for one of the others ends without doing more than its checks.
enum class SyncOrchestratorResolutionAction {
    useLocalAsCloud,
    replaceLocalFromCloud,
    exportBackup,
    keepWorkingOffline,
};

// The request of one sync run.
struct SyncOrchestratorRequest {
    SyncOrchestratorTrigger trigger = SyncOrchestratorTrigger::startup;
    std::optional<SyncOrchestratorResolutionAction> resolutionAction;

    friend bool operator==(const SyncOrchestratorRequest&, const SyncOrchestratorRequest&) = default;
};

} // namespace quillory
