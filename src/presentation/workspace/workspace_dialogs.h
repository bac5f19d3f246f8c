#pragma once

#include "application/workspace/controls/new_task_dialog_result.h"
#include "application/workspace/task_actions/conversation_context_menu_model.h"
#include "presentation/menus/date_group_bulk_menu.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillory {

class WorkspaceScreenController;
class WorkspaceTaskActions;

// The workspace's task, project and prompt menus and dialogs, opened over the screen that owns
// this object. Each flow opens its pop-up, waits for it without a nested event loop, checks the
// screen is still there and then writes through the editor. A failed write is reported as one
// error toast; the dialogs that save keep themselves open when their save fails.
//
// The task list, the task pane, the composer and the board reach these flows through the
// `start...` entry points (which report failures themselves); the coroutines are there for
// callers that need to know when a flow has finished.
class WorkspaceDialogs final : public QObject {
    Q_OBJECT

public:
    WorkspaceDialogs(WorkspaceScreenController& controller, QWidget& view);

    // --- Entry points ---
    // The task's menu at a point of the window (where it was right-clicked, or beside the
    // selected task for a keyboard shortcut, with a submenu already open).
    void startTaskContextMenu(const QString& taskId, const QPoint& windowPosition,
                              std::optional<ConversationSubmenu> initialSubmenu = std::nullopt,
                              bool focusFirstOption = false);
    void startNewTaskDialog();
    void startNewProjectDialog();
    // Renames the given task, or the selected one when none is given; `onCompleted` runs after a
    // close through Save or Cancel.
    void startRenameTaskDialog(const std::optional<QString>& taskId, const QString& currentTitle,
                               std::function<void()> onCompleted = {});
    void startTaskNotesDialog(const QString& taskId, const QString& notes);
    void startTagEditor();
    void startVersionHistory(const QString& promptId);
    void startProjectRename();
    void startProjectDeletion();

    // --- Flows ---
    QCoro::Task<> openTaskContextMenu(QString taskId, QPoint windowPosition,
                                      std::optional<ConversationSubmenu> initialSubmenu, bool focusFirstOption);
    // Runs a choice of the task menu (also for callers that run an action without the menu).
    QCoro::Task<> runConversationAction(ConversationMenuTask task, ConversationMenuSelection selection);
    // The new-task dialog alone; none when it was cancelled or the view went away.
    QCoro::Task<std::optional<NewTaskDialogResult>> askNewTask();
    QCoro::Task<> openNewProjectDialog();
    QCoro::Task<> openRenameTaskDialog(std::optional<QString> taskId, QString currentTitle,
                                       std::function<void()> onCompleted);
    QCoro::Task<> openTaskNotesDialog(QString taskId, QString notes);
    // True only when the user pressed Delete.
    QCoro::Task<bool> confirmTaskDeletion(QString title);
    QCoro::Task<> openTagEditor();
    QCoro::Task<> openVersionHistory(QString promptId);
    QCoro::Task<> renameProject();
    QCoro::Task<> deleteProject();
    // Expand or collapse every day of a grouped list; none when dismissed.
    QCoro::Task<std::optional<DateGroupBulkMenuSelection>>
    openDateGroupBulkMenu(QPoint windowPosition, DateGroupBulkMenu::Texts texts = DateGroupBulkMenu::sidebarDoneDays());
    // The status code picked for a prompt (the current one too); none when dismissed. The caller
    // applies it.
    QCoro::Task<std::optional<QString>> openPromptStatusMenu(QWidget* caller, QString currentStatus,
                                                             QPoint windowPosition);

signals:
    // The new-task flow has created the task and finished its own follow-up (title, reveal).
    void taskCreated(const QString& taskId);

private:
    // Runs a write and turns its failure into an error toast; answers whether it succeeded.
    QCoro::Task<bool> guarded(std::function<QCoro::Task<>()> write, QString errorLeadIn);
    bool isShown() const { return view_ != nullptr && view_->isVisible(); }

    WorkspaceScreenController& controller_;
    WorkspaceTaskActions& actions_;
    QPointer<QWidget> view_;
};

} // namespace quillory
