/*
 * Decides whether a key event triggers a binding and runs its action. Matching and invoking are
 * separate steps: `invoke` does not ask `isEnabled` again.
 */
#include "presentation/workspace/shortcuts/workspace_shortcut_binding.h"

#include <QKeyEvent>

#include <algorithm>

namespace quillory {

bool WorkspaceShortcutBinding::matches(const QKeyEvent& event) const
{
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat()) {
        return false;
    }
    if (isEnabled && !isEnabled()) {
        return false;
    }
    const bool byActivator = std::ranges::any_of(
        activators, [&event](const ShortcutActivator& activator) { return activator.accepts(event); });
    // The extra matcher is asked only when no activator accepted the event.
    return byActivator || (matchesEvent && matchesEvent(event));
}

void WorkspaceShortcutBinding::invoke() const
{
    if (onInvoke) {
        onInvoke();
    }
}

} // namespace quillory
