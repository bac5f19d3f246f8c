#pragma once

#include <functional>

namespace quillory {

// The two shortcuts that work in every mode of the workspace: the notepad mode toggle first, then
// the task bar placement, each with its guide visibility, its enabled test and its action.
struct GlobalViewShortcutCallbacks {
    using Predicate = std::function<bool()>;
    using Action = std::function<void()>;

    Predicate isNotepadModeToggleGuideVisible;
    // The screen is shown and no notepad transition is under way.
    Predicate canToggleNotepadMode;
    Action toggleNotepadMode;

    // Notepad mode is shown.
    Predicate isNotepadTaskBarPlacementGuideVisible;
    // Notepad mode is shown and can be toggled.
    Predicate canToggleNotepadTaskBarPlacement;
    Action toggleNotepadTaskBarPlacement;
};

} // namespace quillory
