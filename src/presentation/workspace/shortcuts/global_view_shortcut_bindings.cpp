#include "presentation/workspace/shortcuts/global_view_shortcut_bindings.h"

#include "presentation/workspace/shortcuts/workspace_shortcut_table_row.h"

#include <array>

namespace quillory {
namespace {

using C = GlobalViewShortcutCallbacks;
using Row = WorkspaceShortcutTableRow<C>;

constexpr const char* kModes = "Modes";

// clang-format off
constexpr std::array<Row, 2> kGlobalTable{{
    {"global.toggleNotepadMode", ctrlShift(Qt::Key_A), {&C::canToggleNotepadMode}, kModes, "Notepad mode", &C::toggleNotepadMode, &C::isNotepadModeToggleGuideVisible},
    {"global.toggleNotepadTaskBarPlacement", ctrlShiftAlt(Qt::Key_A), {&C::canToggleNotepadTaskBarPlacement}, kModes, "Move task bar left / top", &C::toggleNotepadTaskBarPlacement, &C::isNotepadTaskBarPlacementGuideVisible},
}};
// clang-format on

} // namespace

std::vector<WorkspaceShortcutBinding> buildGlobalViewShortcutBindings(const GlobalViewShortcutCallbacks& callbacks)
{
    return bindWorkspaceShortcutTable<C>(kGlobalTable, callbacks);
}

} // namespace quillory
