#pragma once

#include "presentation/workspace/shortcuts/workspace_shortcut_binding.h"

#include <QWidget>

#include <vector>

class QStackedLayout;

namespace quillory {

class ControlShortcutsOverlayController;
class NotepadModeParts;
class NotepadModeScreen;
class WorkspaceBoardHost;
class WorkspaceDialogs;
class WorkspaceMainLayout;
class QuickSearchOverlay;
class WorkspaceOverlayHost;
class WorkspaceScreenController;
class WorkspaceShortcutRouter;

// The main screen of an open library: a spinner until the editor is ready, then the task list and
// the task pane, side by side from 980 px wide and one at a time below. It shows what its
// controller holds and hands the user's actions back to it.
class WorkspaceScreen final : public QWidget {
    Q_OBJECT

public:
    // Without `notepad` the screen offers no notepad mode. `shortcutGuide` is the window's gesture
    // that shows the shortcut guide; it outlives the screen.
    WorkspaceScreen(WorkspaceScreenController& controller, ControlShortcutsOverlayController& shortcutGuide,
                    NotepadModeParts* notepad = nullptr, QWidget* parent = nullptr);

    WorkspaceScreenController& controller() const { return controller_; }
    WorkspaceMainLayout* mainLayout() const { return mainLayout_; }
    // The task, project and prompt menus and dialogs opened over this screen.
    WorkspaceDialogs& dialogs() const { return *dialogs_; }
    bool isShowingSpinner() const;
    // The empty surface shown while notepad mode is being left.
    bool isShowingModeTransition() const;
    // The wide layout may hide its task list: the screen is at least 980 px wide.
    bool canToggleDesktopLeftPane() const;
    // The narrow layout shows the task pane and can go back to the task list.
    bool canUseMobileBackShortcut() const;
    // Whether the task list and the task pane are on screen now.
    bool isSidebarShown() const;
    bool isPaneShown() const;

    // The shortcuts of the main view, in the order they are tried.
    const std::vector<WorkspaceShortcutBinding>& mainViewShortcutBindings() const { return mainBindings_; }
    // The list the keyboard reaches now: none while a data operation blocks the screen.
    const std::vector<WorkspaceShortcutBinding>& activeShortcutBindings() const;
    // The board shown in place of the main view while the controller's board mode is on.
    WorkspaceBoardHost& boardHost() const { return *boardHost_; }
    // The guide, the drawer and the data actions' progress over the screen.
    WorkspaceOverlayHost& overlays() const { return *overlays_; }
    // The notepad screen while notepad mode is shown.
    NotepadModeScreen* notepadScreen() const { return notepadScreen_; }
    // The button at the top edge that enters notepad mode; none without notepad mode.
    QWidget* notepadEntryButton() const { return notepadEntryButton_; }

private:
    void sync();
    void buildShortcuts();
    void connectDialogs();
    void connectSaveNotices();
    void buildNotepadEntry();
    void syncNotepadMode();
    std::vector<WorkspaceShortcutBinding> notepadBindings() const;
    void buildBoardHost();

    WorkspaceScreenController& controller_;
    ControlShortcutsOverlayController& shortcutGuide_;
    QStackedLayout* stack_;
    QWidget* loading_;
    // Shown while notepad mode is being left, until the main view is restored behind it.
    QWidget* modeTransition_;
    WorkspaceMainLayout* mainLayout_;
    std::vector<WorkspaceShortcutBinding> mainBindings_;
    std::vector<WorkspaceShortcutBinding> globalBindings_;
    std::vector<WorkspaceShortcutBinding> kanbanBindings_;
    WorkspaceBoardHost* boardHost_ = nullptr;
    // The main list while the composer has focus: without the chords the composer keeps for
    // itself (Ctrl+Y redoes there).
    std::vector<WorkspaceShortcutBinding> composerBindings_;
    WorkspaceShortcutRouter* shortcutRouter_ = nullptr;
    WorkspaceOverlayHost* overlays_ = nullptr;
    WorkspaceDialogs* dialogs_ = nullptr;
    QuickSearchOverlay* quickSearchOverlay_ = nullptr;
    NotepadModeParts* notepad_ = nullptr;
    NotepadModeScreen* notepadScreen_ = nullptr;
    QWidget* notepadEntryButton_ = nullptr;
    // The main list's bindings that notepad mode keeps, some of them acting on the notepad screen.
    std::vector<WorkspaceShortcutBinding> notepadBindings_;
};

} // namespace quillory
