#pragma once

namespace quillory {

// What must follow a write of a prompt's row once typing pauses.
enum class PromptWriteFollowUp {
    // The change is recorded for sync and the full-text row replaced.
    checkpointAndIndexRefresh,
    // The write made the full-text row itself (a new row): only the change is recorded.
    checkpointOnly,
    // Nothing is recorded for sync (a version save, a build without sync).
    indexRefreshOnly,
};

} // namespace quillory
