#pragma once

#include "application/services/sync/local_sync_pull_result.h"

#include <optional>

namespace quillory {

// How a gated pull ended. Compared by value only, never by position.
enum class ForegroundSyncPullDisposition {
    pulled,
    skippedNotConfigured,
    skippedMissingContext,
    skippedMissingToken,
    blockedLegalAcceptanceRequired,
    blockedLegalStatusUnavailable,
    blockedGenerationMismatch,
};

// The disposition, with the pass's result for `pulled` only.
struct ForegroundSyncPullOutcome {
    ForegroundSyncPullDisposition disposition = ForegroundSyncPullDisposition::skippedNotConfigured;
    std::optional<LocalSyncPullResult> result;

    bool operator==(const ForegroundSyncPullOutcome&) const = default;
};

} // namespace quillory
