#pragma once

#include "presentation/kanban/conversation_kanban_board.h"
#include "presentation/workspace/shortcuts/workspace_shortcut_binding.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace quillory {

class WorkspaceDialogs;
class WorkspaceScreenController;

// Where the workspace shows its board in place of the main view: builds the board when the
// controller's board mode comes on and lets it go when it goes off (the view state stays with the
// controller), and carries the board's requests to the workspace: back, open a task (with the
// layout's width in mind), a task's context menu and a project choice.
class WorkspaceBoardHost final : public QWidget {
    Q_OBJECT

public:
    WorkspaceBoardHost(WorkspaceScreenController& controller, WorkspaceDialogs& dialogs,
                       std::function<bool()> isWideLayout, QWidget* parent = nullptr);

    // Builds or lets go of the board as the controller says; whether the board is shown.
    bool sync();
    ConversationKanbanBoard* board() const { return board_.data(); }
    // The board's shortcuts, after `globalBindings`.
    std::vector<WorkspaceShortcutBinding>
    buildShortcutBindings(const std::vector<WorkspaceShortcutBinding>& globalBindings);

protected:
    // The window's close: the board's state still waiting for its save delay is written first.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBoard();
    void releaseBoard();

    WorkspaceScreenController& controller_;
    WorkspaceDialogs& dialogs_;
    std::function<bool()> isWideLayout_;
    QVBoxLayout* layout_;
    QPointer<ConversationKanbanBoard> board_;
    QPointer<QWidget> watchedWindow_;
};

} // namespace quillory
