#pragma once

#include "application/services/sync/restore_reset_run_result.h"

#include <optional>

namespace quillory {

// The outcome of a repair action: the restore/reset run after making the local library the cloud
// library; nothing after a reload from the cloud.
struct SyncRepairActionResult {
    std::optional<RestoreResetRunResult> restoreResetResult;
};

} // namespace quillory
