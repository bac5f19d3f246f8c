#pragma once

#include "presentation/workspace/shortcuts/kanban_view_shortcut_callbacks.h"
#include "presentation/workspace/shortcuts/workspace_shortcut_binding.h"

#include <vector>

namespace quillory {

// The 10 shortcuts of the board, in table order.
std::vector<WorkspaceShortcutBinding> buildKanbanViewShortcutBindings(const KanbanViewShortcutCallbacks& callbacks);

} // namespace quillory
