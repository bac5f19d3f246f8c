#pragma once

namespace quillory {

// Which path one recording took through the recorder's rules; for reasoning and tests only,
// never stored.
enum class LocalSyncMutationDisposition {
    enqueued,
    failedMissingBaseRowVersion,
    foldedIntoCreate,
    droppedLocalCreate,
    ignoredBehindDelete,
    coalesced,
    replacedWithDelete,
    blockedBehindPendingMutation,
};

} // namespace quillory
