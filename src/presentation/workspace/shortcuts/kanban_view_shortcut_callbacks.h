#pragma once

#include <functional>

namespace quillory {

// What the board does for its shortcuts. Both search shortcuts share `focusSearchField`.
struct KanbanViewShortcutCallbacks {
    using Predicate = std::function<bool()>;
    using Action = std::function<void()>;

    // While the board's search field has focus, Backspace edits the search text.
    Predicate isSearchFieldFocused;

    Action back;
    Action focusSearchField;
    Action toggleGroupingMode;
    Action toggleOrderMode;
    Action openStatusFilterMenu;
    Action openProjectMenu;
    Action previousProject;
    Action expandAllGroups;
    Action collapseAllGroups;
};

} // namespace quillory
