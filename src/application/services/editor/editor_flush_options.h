#pragma once

namespace quillory {

// How one flush of the composer writes.
struct EditorFlushOptions {
    // No sync checkpoint is scheduled for what the flush writes (a version save records nothing).
    bool suppressDialogSyncCheckpoint = false;
    // Whether a moved task activity is recorded for sync.
    bool syncActivityMutation = true;
};

} // namespace quillory
