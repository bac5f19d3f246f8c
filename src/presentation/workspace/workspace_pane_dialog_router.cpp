/*
 * Listens to the pane controller and turns its commands into calls on the workspace's dialogs or,
 * for pinning, into a task action. Each command works on the conversation the pane holds at that
 * moment, and is dropped when there is none. Version history can also be requested directly for a
 * given dialog id, which skips that lookup.
 */
#include "presentation/workspace/workspace_pane_dialog_router.h"

#include "application/workspace/pane/task_pane_content_controller.h"
#include "application/workspace/task_actions/workspace_task_actions.h"
#include "application/workspace/workspace_pane_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "application/workspace/workspace_work.h"
#include "presentation/workspace/workspace_dialogs.h"

#include <QWidget>

namespace quillory {
namespace {

constexpr int kKeyboardMenuInset = 24;

} // namespace

// The dialogs are the parent, so this router ends with them and its creator need not keep a
// pointer. dialogs_ is a QPointer because requests are tested against it before use.
WorkspacePaneDialogRouter::WorkspacePaneDialogRouter(WorkspaceScreenController& controller, WorkspaceDialogs& dialogs,
                                                     QWidget& view)
    : QObject(&dialogs)
    , controller_(controller)
    , dialogs_(&dialogs)
    , view_(view)
{
    WorkspacePaneController& pane = controller_.pane();
    connect(&pane, &WorkspacePaneController::commandRequested, this, &WorkspacePaneDialogRouter::handleCommand);
    connect(&pane, &WorkspacePaneController::versionHistoryRequested, this, [this](const QString& dialogId) {
        if (dialogs_) {
            dialogs_->startVersionHistory(dialogId);
        }
    });
}

void WorkspacePaneDialogRouter::handleCommand(PaneCommand command)
{
    TaskPaneContentController* content = controller_.paneContent();
    if (!dialogs_ || content == nullptr || !content->conversation()) {
        return;
    }
    const Conversation& task = *content->conversation();
    switch (command) {
    case PaneCommand::toggleSelectedConversationPin:
        controller_.work().start(controller_.taskActions().togglePinned(task.id));
        return;
    case PaneCommand::openConversationContextMenu:
        dialogs_->startTaskContextMenu(task.id, keyboardMenuPosition());
        return;
    case PaneCommand::openChangeStatusMenu:
        dialogs_->startTaskContextMenu(task.id, keyboardMenuPosition(), ConversationSubmenu::taskStatus, true);
        return;
    case PaneCommand::openPriorityMenu:
        dialogs_->startTaskContextMenu(task.id, keyboardMenuPosition(), ConversationSubmenu::priority, true);
        return;
    case PaneCommand::openMarkAllPromptsOrChangeStatusMenu:
        // With dialogCount 0 there is no prompt to mark, so the status submenu opens; from 1
        // upwards it is the one for marking all prompts.
        dialogs_->startTaskContextMenu(
            task.id, keyboardMenuPosition(),
            task.dialogCount < 1 ? ConversationSubmenu::taskStatus : ConversationSubmenu::markAllPrompts, true);
        return;
    case PaneCommand::showRenameConversationDialog:
        dialogs_->startRenameTaskDialog(task.id, task.title.value_or(QString()));
        return;
    case PaneCommand::showConversationTaskNotesDialog:
        dialogs_->startTaskNotesDialog(task.id, task.taskNotes.value_or(QString()));
        return;
    case PaneCommand::openTagEditor:
        dialogs_->startTagEditor();
        return;
    case PaneCommand::openVersionHistory:
        // A conversation can be shown without an active dialog, and then there is no history to
        // open.
        if (const std::optional<QString> active = content->activeDialogId()) {
            dialogs_->startVersionHistory(*active);
        }
        return;
    // Other commands arrive through the same signal and are ignored here.
    default:
        return;
    }
}

// The result is in window coordinates. With the pane's corner at (300, 40) in the window, the menu
// stands at (324, 64).
QPoint WorkspacePaneDialogRouter::keyboardMenuPosition() const
{
    // When the pane is missing or hidden, the corner of the whole view serves as the anchor.
    QWidget* pane = view_.findChild<QWidget*>(QStringLiteral("workspace-pane"));
    const QWidget* anchor = pane != nullptr && pane->isVisible() ? pane : &view_;
    return anchor->mapTo(view_.window(), QPoint(kKeyboardMenuInset, kKeyboardMenuInset));
}

} // namespace quillory
