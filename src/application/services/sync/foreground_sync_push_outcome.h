#pragma once

#include "application/services/sync/local_sync_push_result.h"

#include <optional>

namespace quillory {

enum class ForegroundSyncPushDisposition {
    pushed,
    skippedMissingContext,
    skippedMissingToken,
    blockedLegalAcceptanceRequired,
    blockedLegalStatusUnavailable,
    blockedGenerationMismatch,
};

// How one guarded push pass went; the pass's counters only when it ran.
struct ForegroundSyncPushOutcome {
    ForegroundSyncPushDisposition disposition = ForegroundSyncPushDisposition::skippedMissingContext;
    std::optional<LocalSyncPushResult> result;

    bool operator==(const ForegroundSyncPushOutcome&) const = default;
};

} // namespace quillory
