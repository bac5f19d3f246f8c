#include "presentation/workspace/shortcuts/kanban_view_shortcut_bindings.h"

#include "presentation/workspace/shortcuts/workspace_shortcut_table_row.h"

#include <array>

namespace quillory {
namespace {

using C = KanbanViewShortcutCallbacks;
using Row = WorkspaceShortcutTableRow<C>;

constexpr Row::EnabledRule always{};
// Backspace belongs to the search field while it has focus.
constexpr Row::EnabledRule searchFieldUnfocused{&C::isSearchFieldFocused, true};

constexpr const char* kBoard = "Board";
constexpr const char* kFiltersAndProjects = "Filters & Projects";

// clang-format off
constexpr std::array<Row, 10> kKanbanTable{{
    {"kanban.back", keyWithAnyModifiers(Qt::Key_Backspace), searchFieldUnfocused, kBoard, "Back to main view", &C::back},
    {"kanban.focusSearchField", ctrl(Qt::Key_L), always, kBoard, "Search board", &C::focusSearchField},
    {"kanban.toggleGroupingMode", ctrl(Qt::Key_1), always, kBoard, "Grouping mode", &C::toggleGroupingMode},
    {"kanban.toggleOrderMode", ctrl(Qt::Key_2), always, kBoard, "Order mode", &C::toggleOrderMode},
    {"kanban.openStatusFilterMenu", ctrl(Qt::Key_3), always, kFiltersAndProjects, "Status filter", &C::openStatusFilterMenu},
    // A second chord for the search field; the guide shows both chords on one item.
    {"kanban.focusSearchFieldSecondary", ctrl(Qt::Key_4), always, kBoard, "Search board", &C::focusSearchField, nullptr, "kanban.focusSearchField"},
    {"kanban.openProjectMenu", ctrl(Qt::Key_5), always, kFiltersAndProjects, "Project menu", &C::openProjectMenu},
    {"kanban.previousProject", ctrlShift(Qt::Key_P), always, kFiltersAndProjects, "Previous project", &C::previousProject},
    {"kanban.expandAllGroups", ctrl(Qt::Key_W), always, kBoard, "Expand groups", &C::expandAllGroups},
    {"kanban.collapseAllGroups", ctrlShift(Qt::Key_W), always, kBoard, "Collapse groups", &C::collapseAllGroups},
}};
// clang-format on

} // namespace

std::vector<WorkspaceShortcutBinding> buildKanbanViewShortcutBindings(const KanbanViewShortcutCallbacks& callbacks)
{
    return bindWorkspaceShortcutTable<C>(kKanbanTable, callbacks);
}

} // namespace quillory
