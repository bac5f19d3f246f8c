#pragma once

namespace quillory {

// What the workspace asks of the task list from outside it (its shortcuts, the drawer). The
// list's view carries them out; without one they do nothing.
enum class SidebarCommand {
    openNewTaskDialog,
    toggleProjectMenu,
    focusSearchField,
    openTagSearch,
    selectConversationBelow,
    selectConversationAbove,
    toggleStatusFilterMenu,
    toggleStatusGrouping,
    togglePriorityGrouping,
    togglePriorityNumbers,
    copyInitialSnippets,
};

} // namespace quillory
