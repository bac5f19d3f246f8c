#pragma once

#include "presentation/workspace/shortcuts/global_view_shortcut_callbacks.h"
#include "presentation/workspace/shortcuts/kanban_view_shortcut_callbacks.h"
#include "presentation/workspace/shortcuts/main_view_shortcut_callbacks.h"

#include <string>
#include <utility>
#include <vector>

namespace quillory {

// The screen state the shortcut predicates read.
struct ShortcutSituation {
    bool taskShortcutsEnabled = false;
    bool promptShortcutsEnabled = false;
    bool wideLayout = true;
    bool narrowTaskPaneShown = false;
    bool boardSearchFieldFocused = false;
    bool canToggleNotepadMode = true;
    bool notepadModeShown = false;
};

// Callback records whose predicates read `situation` and whose actions append their own name to
// `actionsRun`. Bindings built from them must not outlive this object.
class RecordingShortcutCallbacks {
public:
    using MainAction = std::function<void()> MainViewShortcutCallbacks::*;
    using KanbanAction = std::function<void()> KanbanViewShortcutCallbacks::*;

    ShortcutSituation situation;
    std::vector<std::string> actionsRun;

    MainViewShortcutCallbacks main();
    GlobalViewShortcutCallbacks global();
    KanbanViewShortcutCallbacks kanban();

    // Every action of the records with its member name, written out independently of the tables.
    static const std::vector<std::pair<std::string, MainAction>>& mainActions();
    static const std::vector<std::pair<std::string, KanbanAction>>& kanbanActions();

private:
    std::function<void()> recorder(std::string name);
};

} // namespace quillory
