/*
 * Tries the bindings in list order, invokes the first that matches the key event and stops; an
 * empty list or no match gives ignored.
 */
#include "presentation/workspace/shortcuts/handle_workspace_shortcut_bindings.h"

namespace quillory {

KeyEventResult handleWorkspaceShortcutBindings(const QKeyEvent& event,
                                               const std::vector<WorkspaceShortcutBinding>& bindings)
{
    for (const WorkspaceShortcutBinding& binding : bindings) {
        if (binding.matches(event)) {
            binding.invoke();
            return KeyEventResult::handled;
        }
    }
    return KeyEventResult::ignored;
}

} // namespace quillory
