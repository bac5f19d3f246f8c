#pragma once

#include "presentation/workspace/shortcuts/global_view_shortcut_callbacks.h"
#include "presentation/workspace/shortcuts/workspace_shortcut_binding.h"

#include <vector>

namespace quillory {

// The 2 shortcuts every mode of the workspace answers, in table order; the assembled lists put
// them first so that they win over a mode's own chords.
std::vector<WorkspaceShortcutBinding> buildGlobalViewShortcutBindings(const GlobalViewShortcutCallbacks& callbacks);

} // namespace quillory
