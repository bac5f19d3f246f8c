#pragma once

namespace quillory {

// The workspace's task shortcuts that open a menu: in notepad they stand at the selected task's
// tab or row (or at its open prompt), since the task pane they stand at elsewhere is not shown.
enum class NotepadConversationShortcutAction {
    openMenu,
    openMarkPromptsOrStatusMenu,
    openStatusMenu,
    openPriorityMenu
};

// The workspace's shortcuts on the open prompt, answered on notepad's own editor.
enum class NotepadPromptShortcutAction { copyPrimary, openCopyTargetMenu, saveVersion, openReorderMenu };

} // namespace quillory
