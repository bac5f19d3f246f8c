#pragma once

namespace quillory {

// What holds a find-in-view match; the screen routes the reveal of the current match by it.
enum class WorkspaceQuickSearchTarget {
    conversationCardTitle,
    conversationCardPreview,
    conversationTitle,
    dialogText,
    composerText,
    notepadProjectName,
    notepadTaskTitle,
};

} // namespace quillory
