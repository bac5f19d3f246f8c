/*
 * Holds the main view's shortcuts as one constant table and turns its rows into bindings for a
 * given callback record. A row names its predicate and action as member pointers, so the table
 * exists without any screen; `bind` later looks them up in the record and copies the functions
 * found there. The composer's overrides are bound from rows of the same table, found by id at
 * compile time, which keeps chord, guard and action the same in both lists. The record must be
 * filled before either builder runs, because a function assigned to it afterwards does not reach
 * bindings already built.
 */
#include "presentation/workspace/shortcuts/main_view_shortcut_bindings.h"

#include "presentation/workspace/shortcuts/workspace_shortcut_table_row.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace quillory {
namespace {

using C = MainViewShortcutCallbacks;
using Row = WorkspaceShortcutTableRow<C>;

// With no predicate `bind` leaves `isEnabled` empty, and `matches` takes an empty test as enabled.
constexpr Row::EnabledRule always{};
// A guard is a pointer to a member of the record, not a function, which is what lets it be
// constexpr. If that member is empty in the record, the binding ends up with an empty test and is
// enabled at all times.
constexpr Row::EnabledRule taskGuard{&C::isTaskShortcutEnabled};
constexpr Row::EnabledRule promptGuard{&C::isPromptShortcutEnabled};
constexpr Row::EnabledRule wideLayout{&C::canToggleDesktopLeftPane};
// The row that uses this guard names the same predicate again as its guide test, because `bind`
// treats the two separately: being disabled does not by itself hide a shortcut from the guide.
constexpr Row::EnabledRule narrowTaskPane{&C::canUseMobileBackShortcut};

// The section names are shared constants so that rows of one section carry exactly the same text
// into their guide metadata.
constexpr const char* kSearchAndViews = "Search & Views";
constexpr const char* kListAndFilters = "List & Filters";
constexpr const char* kTask = "Task";
constexpr const char* kPrompt = "Prompt";

// clang-format off
constexpr std::array<Row, 40> kMainTable{{
    {"main.quickSearch", ctrl(Qt::Key_F), always, kSearchAndViews, "Quick search", &C::quickSearch},
    {"main.navigatePreviousConversation", ctrlAlt(Qt::Key_Left), always, kListAndFilters, "Previous task", &C::navigatePreviousConversation},
    {"main.navigateNextConversation", ctrlAlt(Qt::Key_Right), always, kListAndFilters, "Next task", &C::navigateNextConversation},
    {"main.newTask", ctrl(Qt::Key_N), always, kListAndFilters, "New task", &C::newTask},
    {"main.projectMenu", ctrl(Qt::Key_P), always, kListAndFilters, "Project menu", &C::projectMenu},
    {"main.pinConversation", ctrlShift(Qt::Key_B), taskGuard, kTask, "Pin task", &C::pinConversation},
    {"main.previousProject", ctrlShift(Qt::Key_P), always, kListAndFilters, "Previous project", &C::previousProject},
    {"main.focusSidebarSearch", ctrl(Qt::Key_L), always, kSearchAndViews, "Sidebar search", &C::focusSidebarSearch},
    {"main.toggleDesktopLeftPane", ctrlAlt(Qt::Key_Minus), wideLayout, kSearchAndViews, "Toggle left pane", &C::toggleDesktopLeftPane},
    // Only the narrow layout has a task list to return to, so the guide lists it only there.
    {"main.mobileBackToConversationList", ctrlAlt(Qt::Key_Backspace), narrowTaskPane, kSearchAndViews, "Back to task list", &C::mobileBackToConversationList, &C::canUseMobileBackShortcut},
    {"main.openNavigationDrawer", ctrl(Qt::Key_U), always, kSearchAndViews, "Menu", &C::openNavigationDrawer},
    {"main.openTagSearch", ctrlShift(Qt::Key_T), always, kSearchAndViews, "Tag search", &C::openTagSearch},
    {"main.selectConversationBelow", ctrlShiftAlt(Qt::Key_Down), always, kListAndFilters, "Next task in list", &C::selectConversationBelow},
    {"main.selectConversationAbove", ctrlShiftAlt(Qt::Key_Up), always, kListAndFilters, "Previous task in list", &C::selectConversationAbove},
    {"main.openStatusFilterMenu", ctrl(Qt::Key_1), always, kListAndFilters, "Status filter", &C::openStatusFilterMenu},
    {"main.toggleStatusGrouping", ctrl(Qt::Key_2), always, kListAndFilters, "Status groups", &C::toggleStatusGrouping},
    {"main.togglePriorityGrouping", ctrl(Qt::Key_3), always, kListAndFilters, "Priority groups", &C::togglePriorityGrouping},
    {"main.togglePriorityNumbers", ctrl(Qt::Key_4), always, kListAndFilters, "Priority numbers", &C::togglePriorityNumbers},
    {"main.openKanbanBoard", ctrl(Qt::Key_5), always, kSearchAndViews, "Kanban board", &C::openKanbanBoard},
    {"main.copyInitialSnippets", ctrl(Qt::Key_6), always, kListAndFilters, "Copy initial snippets", &C::copyInitialSnippets},
    {"main.openThemeMenu", ctrlShift(Qt::Key_0), always, kSearchAndViews, "Theme menu", &C::openThemeMenu},
    {"main.openBackgroundImageMenu", ctrlShift(Qt::Key_9), always, kSearchAndViews, "Background menu", &C::openBackgroundImageMenu},
    {"main.toggleComposerExpanded", ctrl(Qt::Key_W), taskGuard, kTask, "Expand composer", &C::toggleComposerExpanded},
    {"main.toggleComposerMinimized", ctrlShift(Qt::Key_W), taskGuard, kTask, "Minimize composer", &C::toggleComposerMinimized},
    {"main.startNewPrompt", ctrlShift(Qt::Key_N), taskGuard, kTask, "New prompt", &C::startNewPrompt},
    {"main.openConversationContextMenu", ctrl(Qt::Key_O), taskGuard, kTask, "Task menu", &C::openConversationContextMenu},
    {"main.renameConversation", ctrl(Qt::Key_R), taskGuard, kTask, "Rename task", &C::renameConversation},
    {"main.openMarkAllPromptsOrChangeStatusMenu", ctrl(Qt::Key_K), taskGuard, kTask, "Mark prompts / status", &C::openMarkAllPromptsOrChangeStatusMenu},
    {"main.openChangeStatusMenu", ctrlShift(Qt::Key_K), taskGuard, kTask, "Change task status", &C::openChangeStatusMenu},
    {"main.openPriorityMenu", ctrl(Qt::Key_J), taskGuard, kTask, "Priority", &C::openPriorityMenu},
    {"main.openConversationTaskNotes", ctrl(Qt::Key_I), taskGuard, kTask, "Task notes", &C::openConversationTaskNotes},
    {"main.copyPrimary", ctrlShift(Qt::Key_C), promptGuard, kPrompt, "Copy prompt", &C::copyPrimary},
    {"main.openCopyTargetMenu", ctrlShiftAlt(Qt::Key_C), promptGuard, kPrompt, "Copy target", &C::openCopyTargetMenu},
    {"main.openVersionHistory", ctrlShift(Qt::Key_V), promptGuard, kPrompt, "Version history", &C::openVersionHistory},
    {"main.openTagEditor", ctrl(Qt::Key_T), promptGuard, kPrompt, "Tag editor", &C::openTagEditor},
    {"main.openSnippetLibrary", ctrl(Qt::Key_Y), promptGuard, kPrompt, "Snippet library", &C::openSnippetLibrary},
    {"main.saveVersion", ctrl(Qt::Key_S), promptGuard, kPrompt, "Save version", &C::saveVersion},
    {"main.attachFiles", ctrl(Qt::Key_G), promptGuard, kPrompt, "Attach files", &C::attachFiles},
    {"main.attachPhoto", ctrlShift(Qt::Key_G), promptGuard, kPrompt, "Attach photo", &C::attachPhoto},
    {"main.openDialogReorderMenu", ctrlShift(Qt::Key_R), promptGuard, kPrompt, "Reorder prompts", &C::openDialogReorderMenu},
}};
// clang-format on

// A composer override names a main row by id; an id missing from the table fails the build.
constexpr std::size_t mainRowIndex(std::string_view id)
{
    // The table is searched from the top and the first match wins, so ids have to stay unique for
    // an override to get the intended row.
    for (std::size_t index = 0; index < kMainTable.size(); ++index) {
        // Wrapping the id in a string_view compares the characters; two `const char*` would
        // compare addresses.
        if (std::string_view(kMainTable[index].id) == id) {
            return index;
        }
    }
    // Reaching a throw is not allowed in a constant expression, so the constexpr array below
    // cannot be initialised with an unknown id and the compiler stops here.
    throw std::logic_error("no main shortcut with this id");
}

// Row positions are worked out by the compiler, at present 27, 28 and 9. Moving rows in the table
// changes these numbers but not which shortcuts are overridden; renaming an id there requires the
// same change here.
constexpr std::array<std::size_t, 3> kComposerOverrideRows{
    mainRowIndex("main.openMarkAllPromptsOrChangeStatusMenu"),
    mainRowIndex("main.openChangeStatusMenu"),
    mainRowIndex("main.mobileBackToConversationList"),
};

} // namespace

// Yields one binding per row, enabled or not, since the guards are asked at each key event and not
// while building. An action that is empty in the record gives a binding that still matches its
// chord but does nothing when invoked.
std::vector<WorkspaceShortcutBinding> buildMainViewShortcutBindings(const MainViewShortcutCallbacks& callbacks)
{
    // The template argument has to be written out, because it cannot be deduced through the
    // conversion from std::array to std::span.
    return bindWorkspaceShortcutTable<C>(kMainTable, callbacks);
}

// Binds the chosen rows anew, so the result shares no binding objects with the main list and can
// be stripped of its guide data without touching the originals.
std::vector<WorkspaceShortcutBinding> buildComposerOverrideShortcutBindings(const MainViewShortcutCallbacks& callbacks)
{
    std::vector<WorkspaceShortcutBinding> bindings;
    bindings.reserve(kComposerOverrideRows.size());
    for (std::size_t row : kComposerOverrideRows) {
        // For "main.openChangeStatusMenu" this gives two activators, Control+Shift+K and
        // Meta+Shift+K, both under the task guard.
        WorkspaceShortcutBinding binding = kMainTable[row].bind(callbacks);
        // `bind` fills in guide metadata for every row, so it has to be removed here; left in
        // place, it would make the override a second guide entry beside its main twin.
        binding.guide.reset();
        // The back-to-list row also brings a guide test, which has no use once the metadata is
        // gone.
        binding.isGuideVisible = nullptr;
        bindings.push_back(std::move(binding));
    }
    return bindings;
}

} // namespace quillory
