#pragma once

namespace quillory {

// Why the task list is asked to scroll a task into view.
enum class ConversationRevealReason {
    // The task's first autosave after it was selected gave it a fresh activity time, so it moved.
    autosaveActivityBump,
};

} // namespace quillory
