#pragma once

namespace quillory {

// What the workspace asks of the task pane from outside it (its shortcuts). The pane's view
// carries them out; without one they do nothing.
enum class PaneCommand {
    toggleSelectedConversationPin,
    toggleComposerExpanded,
    toggleComposerMinimized,
    startNewPrompt,
    openConversationContextMenu,
    showRenameConversationDialog,
    openMarkAllPromptsOrChangeStatusMenu,
    openChangeStatusMenu,
    openPriorityMenu,
    showConversationTaskNotesDialog,
    copyPrimary,
    openCopyTargetMenu,
    openVersionHistory,
    openTagEditor,
    openSnippetLibrary,
    saveVersion,
    attachFiles,
    attachPhoto,
    openDialogReorderMenu,
};

} // namespace quillory
