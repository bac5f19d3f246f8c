#pragma once

#include "presentation/workspace/shortcuts/main_view_shortcut_callbacks.h"
#include "presentation/workspace/shortcuts/workspace_shortcut_binding.h"

#include <vector>

namespace quillory {

// The 40 shortcuts of the main view, in table order.
std::vector<WorkspaceShortcutBinding> buildMainViewShortcutBindings(const MainViewShortcutCallbacks& callbacks);

// The three main shortcuts the composer answers itself while it has focus, so that they work
// before the composer's own editing keys see the chord. They keep the ids, chords, enabled tests
// and actions of their main twins but are not listed in the guide.
std::vector<WorkspaceShortcutBinding> buildComposerOverrideShortcutBindings(const MainViewShortcutCallbacks& callbacks);

} // namespace quillory
