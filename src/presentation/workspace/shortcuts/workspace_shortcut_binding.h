#pragma once

#include "presentation/workspace/shortcuts/shortcut_activator.h"
#include "presentation/workspace/shortcuts/workspace_shortcut_guide_metadata.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;

namespace quillory {

// One workspace shortcut: the chords that trigger it, what it does and how the guide lists it.
// The tables are built once per screen and the predicates are asked at every key event, so a
// binding never needs rebuilding when the screen's state changes.
struct WorkspaceShortcutBinding {
    // "main.", "kanban." or "global." names the table the binding comes from, not where it is
    // used: the composer's overrides reuse main ids.
    QString id;
    std::vector<ShortcutActivator> activators;
    std::function<void()> onInvoke;
    // Empty means always enabled.
    std::function<bool()> isEnabled;
    // Read only by the guide; empty means visible.
    std::function<bool()> isGuideVisible;
    // A second way to match beside the activators, asked only for key-downs while enabled.
    std::function<bool(const QKeyEvent&)> matchesEvent;
    // A binding without metadata is never listed in the guide.
    std::optional<WorkspaceShortcutGuideMetadata> guide;

    // Only a key-down that is not a repeat matches, so holding a chord runs its action once; a
    // disabled binding never matches.
    bool matches(const QKeyEvent& event) const;
    void invoke() const;
};

} // namespace quillory
