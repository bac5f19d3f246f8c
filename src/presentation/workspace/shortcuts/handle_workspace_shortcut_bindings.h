#pragma once

#include "presentation/workspace/shortcuts/key_event_result.h"
#include "presentation/workspace/shortcuts/workspace_shortcut_binding.h"

#include <vector>

class QKeyEvent;

namespace quillory {

// Runs the first binding of the list that matches the event and reports it handled; list order
// settles overlaps, so exactly one action runs per event. The action is only started: whatever
// asynchronous work it begins does not change the result.
KeyEventResult handleWorkspaceShortcutBindings(const QKeyEvent& event,
                                               const std::vector<WorkspaceShortcutBinding>& bindings);

} // namespace quillory
