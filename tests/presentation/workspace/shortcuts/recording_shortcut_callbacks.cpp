/*
 * Builds callback records for shortcut tests so that a test can drive them without a real view.
 * Predicates read the shared `situation` each time they are called, and actions append a name to
 * the shared `actionsRun`. The two static lists pair a name with a pointer to the matching member;
 * `main()` and `kanban()` walk them to install a recorder in each listed slot, and `global()`
 * fills its slots by hand. A test sets `situation`, builds bindings from a record, triggers one
 * and then inspects `actionsRun`. The closures hold a pointer to this object, so it must stay
 * alive and in place while they are used.
 */
#include "recording_shortcut_callbacks.h"

namespace quillory {

// The name is stringized from the same token that selects the member, so the recorded text and the
// slot it belongs to cannot drift apart. Passing `newTask` yields "newTask" paired with
// `&MainViewShortcutCallbacks::newTask`.
#define QUILLORY_MAIN_ACTION(name)                                                                                     \
    {                                                                                                                  \
#name, &MainViewShortcutCallbacks::name                                                                        \
    }
#define QUILLORY_KANBAN_ACTION(name)                                                                                   \
    {                                                                                                                  \
#name, &KanbanViewShortcutCallbacks::name                                                                      \
    }

// The order matters as well as the content: the table test compares entry N with main binding N,
// so a new action has to be inserted at the position its binding has. The list is built on the
// first call and the returned reference stays valid afterwards.
const std::vector<std::pair<std::string, RecordingShortcutCallbacks::MainAction>>&
RecordingShortcutCallbacks::mainActions()
{
    static const std::vector<std::pair<std::string, MainAction>> actions{
        QUILLORY_MAIN_ACTION(quickSearch),
        QUILLORY_MAIN_ACTION(navigatePreviousConversation),
        QUILLORY_MAIN_ACTION(navigateNextConversation),
        QUILLORY_MAIN_ACTION(newTask),
        QUILLORY_MAIN_ACTION(projectMenu),
        QUILLORY_MAIN_ACTION(pinConversation),
        QUILLORY_MAIN_ACTION(previousProject),
        QUILLORY_MAIN_ACTION(focusSidebarSearch),
        QUILLORY_MAIN_ACTION(toggleDesktopLeftPane),
        QUILLORY_MAIN_ACTION(mobileBackToConversationList),
        QUILLORY_MAIN_ACTION(openNavigationDrawer),
        QUILLORY_MAIN_ACTION(openTagSearch),
        QUILLORY_MAIN_ACTION(selectConversationBelow),
        QUILLORY_MAIN_ACTION(selectConversationAbove),
        QUILLORY_MAIN_ACTION(openStatusFilterMenu),
        QUILLORY_MAIN_ACTION(toggleStatusGrouping),
        QUILLORY_MAIN_ACTION(togglePriorityGrouping),
        QUILLORY_MAIN_ACTION(togglePriorityNumbers),
        QUILLORY_MAIN_ACTION(openKanbanBoard),
        QUILLORY_MAIN_ACTION(copyInitialSnippets),
        QUILLORY_MAIN_ACTION(openThemeMenu),
        QUILLORY_MAIN_ACTION(openBackgroundImageMenu),
        QUILLORY_MAIN_ACTION(toggleComposerExpanded),
        QUILLORY_MAIN_ACTION(toggleComposerMinimized),
        QUILLORY_MAIN_ACTION(startNewPrompt),
        QUILLORY_MAIN_ACTION(openConversationContextMenu),
        QUILLORY_MAIN_ACTION(renameConversation),
        QUILLORY_MAIN_ACTION(openMarkAllPromptsOrChangeStatusMenu),
        QUILLORY_MAIN_ACTION(openChangeStatusMenu),
        QUILLORY_MAIN_ACTION(openPriorityMenu),
        QUILLORY_MAIN_ACTION(openConversationTaskNotes),
        QUILLORY_MAIN_ACTION(copyPrimary),
        QUILLORY_MAIN_ACTION(openCopyTargetMenu),
        QUILLORY_MAIN_ACTION(openVersionHistory),
        QUILLORY_MAIN_ACTION(openTagEditor),
        QUILLORY_MAIN_ACTION(openSnippetLibrary),
        QUILLORY_MAIN_ACTION(saveVersion),
        QUILLORY_MAIN_ACTION(attachFiles),
        QUILLORY_MAIN_ACTION(attachPhoto),
        QUILLORY_MAIN_ACTION(openDialogReorderMenu),
    };
    return actions;
}

const std::vector<std::pair<std::string, RecordingShortcutCallbacks::KanbanAction>>&
RecordingShortcutCallbacks::kanbanActions()
{
    // Nine actions stand against ten board bindings, because two search chords share
    // `focusSearchField`. These entries therefore can't be matched to bindings by index.
    static const std::vector<std::pair<std::string, KanbanAction>> actions{
        QUILLORY_KANBAN_ACTION(back),
        QUILLORY_KANBAN_ACTION(focusSearchField),
        QUILLORY_KANBAN_ACTION(toggleGroupingMode),
        QUILLORY_KANBAN_ACTION(toggleOrderMode),
        QUILLORY_KANBAN_ACTION(openStatusFilterMenu),
        QUILLORY_KANBAN_ACTION(openProjectMenu),
        QUILLORY_KANBAN_ACTION(previousProject),
        QUILLORY_KANBAN_ACTION(expandAllGroups),
        QUILLORY_KANBAN_ACTION(collapseAllGroups),
    };
    return actions;
}

#undef QUILLORY_MAIN_ACTION
#undef QUILLORY_KANBAN_ACTION

std::function<void()> RecordingShortcutCallbacks::recorder(std::string name)
{
    // The closure owns its copy of the name and pushes a copy on each call, so running one action
    // twice records the name twice.
    return [this, name = std::move(name)] { actionsRun.push_back(name); };
}

MainViewShortcutCallbacks RecordingShortcutCallbacks::main()
{
    MainViewShortcutCallbacks callbacks;
    // Capturing `this` rather than the current values lets a test change `situation` after the
    // bindings are built and still see the new state.
    callbacks.canToggleDesktopLeftPane = [this] { return situation.wideLayout; };
    // Both conditions are needed: a narrow layout that is not showing the task pane has nothing to
    // go back from, so the predicate is false there too.
    callbacks.canUseMobileBackShortcut = [this] { return !situation.wideLayout && situation.narrowTaskPaneShown; };
    callbacks.isTaskShortcutEnabled = [this] { return situation.taskShortcutsEnabled; };
    callbacks.isPromptShortcutEnabled = [this] { return situation.promptShortcutsEnabled; };
    for (const auto& [name, member] : mainActions()) {
        // `member` is a pointer to member, so `callbacks.*member` picks the slot to fill in this
        // particular record.
        callbacks.*member = recorder(name);
    }
    return callbacks;
}

GlobalViewShortcutCallbacks RecordingShortcutCallbacks::global()
{
    GlobalViewShortcutCallbacks callbacks;
    // Constant on purpose of the record: the guide entry for the mode toggle stays visible in each
    // situation, even while the toggle itself is disabled.
    callbacks.isNotepadModeToggleGuideVisible = [] { return true; };
    callbacks.canToggleNotepadMode = [this] { return situation.canToggleNotepadMode; };
    callbacks.toggleNotepadMode = recorder("toggleNotepadMode");
    callbacks.isNotepadTaskBarPlacementGuideVisible = [this] { return situation.notepadModeShown; };
    // Stricter than the guide predicate above: with notepad mode shown but `canToggleNotepadMode`
    // false, the guide entry is visible while the action is disabled.
    callbacks.canToggleNotepadTaskBarPlacement = [this] {
        return situation.notepadModeShown && situation.canToggleNotepadMode;
    };
    callbacks.toggleNotepadTaskBarPlacement = recorder("toggleNotepadTaskBarPlacement");
    return callbacks;
}

KanbanViewShortcutCallbacks RecordingShortcutCallbacks::kanban()
{
    KanbanViewShortcutCallbacks callbacks;
    // True means the search field owns Backspace, so the board's back binding has to let the key
    // through.
    callbacks.isSearchFieldFocused = [this] { return situation.boardSearchFieldFocused; };
    for (const auto& [name, member] : kanbanActions()) {
        callbacks.*member = recorder(name);
    }
    return callbacks;
}

} // namespace quillory
