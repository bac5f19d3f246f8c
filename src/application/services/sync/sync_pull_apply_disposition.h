#pragma once

namespace quillory {

// How the snapshot applier ended one change.
enum class SyncPullApplyDisposition {
    applied,
    // Local work conflicted and no copy could be made: the conflict waits for the user.
    stagedConflict,
    // Older than what is known here, or superseded by a delete the server acknowledged.
    skippedStale,
    // A type this client does not apply (or the reserved project).
    skippedUnsupported,
};

} // namespace quillory
