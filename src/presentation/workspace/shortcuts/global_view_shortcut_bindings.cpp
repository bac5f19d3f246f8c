/*
 * Declares the global shortcuts as a constant table of id, chord, enabled test, group, label,
 * action and guide visibility, and binds it to a set of callbacks on request.
 */
#include "presentation/workspace/shortcuts/global_view_shortcut_bindings.h"

#include "presentation/workspace/shortcuts/workspace_shortcut_table_row.h"

#include <array>

namespace quillory {
namespace {

using G = GlobalViewShortcutCallbacks;
using GlobalRow = WorkspaceShortcutTableRow<G>;

constexpr const char* kModes = "Modes";

// clang-format off
constexpr std::array<GlobalRow, 2> kGlobalTable{{
    {"global.toggleNotepadMode", ctrlShift(Qt::Key_A), {&G::canToggleNotepadMode}, kModes, "Notepad mode", &G::toggleNotepadMode, &G::isNotepadModeToggleGuideVisible},
    {"global.toggleNotepadTaskBarPlacement", ctrlShiftAlt(Qt::Key_A), {&G::canToggleNotepadTaskBarPlacement}, kModes, "Move task bar left / top", &G::toggleNotepadTaskBarPlacement, &G::isNotepadTaskBarPlacementGuideVisible},
}};
// clang-format on

} // namespace

std::vector<WorkspaceShortcutBinding> buildGlobalViewShortcutBindings(const GlobalViewShortcutCallbacks& callbacks)
{
    // The table holds only pointers to members, which lets it be constexpr; the functions
    // themselves come in with `callbacks`.
    return bindWorkspaceShortcutTable<G>(kGlobalTable, callbacks);
}

} // namespace quillory
