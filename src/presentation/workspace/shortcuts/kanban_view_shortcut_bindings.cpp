/*
 * Declares the board's shortcuts as a constant table and binds it to a set of callbacks on
 * request. Rows refer to callbacks by pointers to members, so the table itself holds no state. Two
 * rows, Ctrl+L and Ctrl+4, run the same focusSearchField callback under separate ids, and the
 * second names the first's id in its last field.
 */
#include "presentation/workspace/shortcuts/kanban_view_shortcut_bindings.h"

#include "presentation/workspace/shortcuts/workspace_shortcut_table_row.h"

#include <array>

namespace quillory {
namespace {

using K = KanbanViewShortcutCallbacks;
using KanbanRow = WorkspaceShortcutTableRow<K>;

// Names no predicate, unlike the rule below, whose `true` inverts isSearchFieldFocused so that it
// holds while the field lacks focus.
constexpr KanbanRow::EnabledRule anyState{};
// Backspace belongs to the search field while it has focus.
constexpr KanbanRow::EnabledRule searchFieldUnfocused{&K::isSearchFieldFocused, true};

// Rows of one group need not be adjacent: Board rows stand before, between and after those of the
// other group.
constexpr const char* kBoard = "Board";
constexpr const char* kFiltersAndProjects = "Filters & Projects";

// clang-format off
constexpr std::array<KanbanRow, 10> kKanbanTable{{
    {"kanban.back", keyWithAnyModifiers(Qt::Key_Backspace), searchFieldUnfocused, kBoard, "Back to main view", &K::back},
    {"kanban.focusSearchField", ctrl(Qt::Key_L), anyState, kBoard, "Search board", &K::focusSearchField},
    {"kanban.toggleGroupingMode", ctrl(Qt::Key_1), anyState, kBoard, "Grouping mode", &K::toggleGroupingMode},
    {"kanban.toggleOrderMode", ctrl(Qt::Key_2), anyState, kBoard, "Order mode", &K::toggleOrderMode},
    {"kanban.openStatusFilterMenu", ctrl(Qt::Key_3), anyState, kFiltersAndProjects, "Status filter", &K::openStatusFilterMenu},
    // A second chord for the search field; the guide shows both chords on one item.
    {"kanban.focusSearchFieldSecondary", ctrl(Qt::Key_4), anyState, kBoard, "Search board", &K::focusSearchField, nullptr, "kanban.focusSearchField"},
    {"kanban.openProjectMenu", ctrl(Qt::Key_5), anyState, kFiltersAndProjects, "Project menu", &K::openProjectMenu},
    {"kanban.previousProject", ctrlShift(Qt::Key_P), anyState, kFiltersAndProjects, "Previous project", &K::previousProject},
    {"kanban.expandAllGroups", ctrl(Qt::Key_W), anyState, kBoard, "Expand groups", &K::expandAllGroups},
    {"kanban.collapseAllGroups", ctrlShift(Qt::Key_W), anyState, kBoard, "Collapse groups", &K::collapseAllGroups},
}};
// clang-format on

} // namespace

std::vector<WorkspaceShortcutBinding> buildKanbanViewShortcutBindings(const KanbanViewShortcutCallbacks& callbacks)
{
    // Bindings come from the table's rows, so a new shortcut needs a row there and the array size
    // raised to match.
    return bindWorkspaceShortcutTable<K>(kKanbanTable, callbacks);
}

} // namespace quillory
