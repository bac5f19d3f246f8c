#pragma once

#include "application/workspace/pane_command.h"

#include <QObject>
#include <QPointer>

namespace quillory {

class WorkspaceDialogs;
class WorkspaceScreenController;

// Carries the task pane's requests that open a dialog or a menu (its shortcuts and its buttons)
// to the workspace's dialogs, for the task the pane shows and its open prompt. The pane itself
// handles the rest of its commands.
class WorkspacePaneDialogRouter final : public QObject {
    Q_OBJECT

public:
    WorkspacePaneDialogRouter(WorkspaceScreenController& controller, WorkspaceDialogs& dialogs, QWidget& view);

private:
    void handleCommand(PaneCommand command);
    // Where a menu opened from the keyboard stands: below the pane's top left corner.
    QPoint keyboardMenuPosition() const;

    WorkspaceScreenController& controller_;
    QPointer<WorkspaceDialogs> dialogs_;
    QWidget& view_;
};

} // namespace quillory
