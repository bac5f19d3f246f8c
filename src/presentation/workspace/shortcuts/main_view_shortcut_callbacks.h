#pragma once

#include <functional>

namespace quillory {

// What the workspace screen does for each main shortcut. Each action is named after the part of
// its binding id after "main."; the actions follow the order of the main table.
struct MainViewShortcutCallbacks {
    using Predicate = std::function<bool()>;
    using Action = std::function<void()>;

    // The wide layout lets the left pane collapse.
    Predicate canToggleDesktopLeftPane;
    // The narrow layout shows the task pane and can return to the task list; also decides whether
    // the guide lists that shortcut.
    Predicate canUseMobileBackShortcut;
    // The active composer has focus, or a task is selected.
    Predicate isTaskShortcutEnabled;
    // The active composer has focus, or the editor's context names a prompt.
    Predicate isPromptShortcutEnabled;

    Action quickSearch;
    Action navigatePreviousConversation;
    Action navigateNextConversation;
    Action newTask;
    Action projectMenu;
    Action pinConversation;
    Action previousProject;
    Action focusSidebarSearch;
    Action toggleDesktopLeftPane;
    Action mobileBackToConversationList;
    Action openNavigationDrawer;
    Action openTagSearch;
    Action selectConversationBelow;
    Action selectConversationAbove;
    Action openStatusFilterMenu;
    Action toggleStatusGrouping;
    Action togglePriorityGrouping;
    Action togglePriorityNumbers;
    Action openKanbanBoard;
    Action copyInitialSnippets;
    Action openThemeMenu;
    Action openBackgroundImageMenu;
    Action toggleComposerExpanded;
    Action toggleComposerMinimized;
    Action startNewPrompt;
    Action openConversationContextMenu;
    Action renameConversation;
    Action openMarkAllPromptsOrChangeStatusMenu;
    Action openChangeStatusMenu;
    Action openPriorityMenu;
    Action openConversationTaskNotes;
    Action copyPrimary;
    Action openCopyTargetMenu;
    Action openVersionHistory;
    Action openTagEditor;
    Action openSnippetLibrary;
    Action saveVersion;
    Action attachFiles;
    Action attachPhoto;
    Action openDialogReorderMenu;
};

} // namespace quillory
