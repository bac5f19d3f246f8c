/*
 * Runs the workspace's menus and dialogs as coroutines. A start method passes its flow to the
 * controller's work object; the flow opens a pop-up over the view, awaits its closing and hands
 * the outcome to the task actions or back to its caller. This object can be destroyed during such
 * a wait, so a flow that uses members afterwards keeps a QPointer to itself and tests it first.
 * Choices leave the dialogs through shared slots that their callbacks fill, and writes capture
 * references to the controller's objects instead of this.
 */
#include "presentation/workspace/workspace_dialogs.h"

#include "application/workspace/controls/sidebar_controls_controller.h"

#include "application/workspace/sidebar_controller.h"
#include "application/workspace/task_actions/prompt_version_history.h"
#include "application/workspace/task_actions/workspace_task_actions.h"
#include "application/workspace/workspace_screen_controller.h"
#include "application/workspace/workspace_work.h"
#include "core/utils/exception_text.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/dialogs/delete_confirmation_dialog.h"
#include "presentation/dialogs/information_dialog.h"
#include "presentation/dialogs/new_project_dialog.h"
#include "presentation/dialogs/new_task_dialog.h"
#include "presentation/dialogs/project_deletion_selection_dialog.h"
#include "presentation/dialogs/project_rename_dialog.h"
#include "presentation/dialogs/rename_task_dialog.h"
#include "presentation/dialogs/tag_editor_dialog.h"
#include "presentation/dialogs/task_notes_dialog.h"
#include "presentation/dialogs/version_history_dialog.h"
#include "presentation/menus/conversation_context_menu.h"
#include "presentation/menus/prompt_status_menu.h"
#include "presentation/toast/show_app_toast.h"

#include <QPushButton>
#include <QWidget>

namespace quillory {
namespace {

// The exception's text is appended directly, hence the space at the end.
const QString kTaskUpdateFailed = QStringLiteral("Could not update task: ");

// A coroutine of its own rather than a capturing lambda: the dialog that holds the lambda may go
// while the project is still being created.
QCoro::Task<> createAndSelectProject(WorkspaceTaskActions& actions, WorkspaceScreenController& controller, QString name)
{
    // Selection needs the new project's id, so it waits for the creation. If creating throws,
    // nothing is selected and the exception goes to whoever awaits this. The name is taken by
    // value so that the coroutine owns it across the waits.
    QCoro::Task<QString> create = actions.createProject(name);
    const QString projectId = co_await std::move(create);
    QCoro::Task<> select = controller.selectProject(projectId);
    co_await std::move(select);
}

// Turns the surface's finished signal into something to await. The awaited value wraps the
// signal's own optional in another one, so callers have to test both layers before reading the
// choice.
ClosedResult<std::optional<QVariant>> surfaceClosed(AnchoredDropdownSurface* surface)
{
    using Value = std::optional<QVariant>;
    return ClosedResult<Value>(surface, [](QObject* object, std::function<void(Value)> done) {
        return QObject::connect(static_cast<AnchoredDropdownSurface*>(object), &AnchoredDropdownSurface::finished,
                                std::move(done));
    });
}

} // namespace

// The view becomes the parent, so this object is deleted with it. The controller and its task
// actions are kept as references and must outlive this object.
WorkspaceDialogs::WorkspaceDialogs(WorkspaceScreenController& controller, QWidget& view)
    : QObject(&view)
    , controller_(controller)
    , actions_(controller.taskActions())
    , view_(&view)
{
    // Signal is joined to signal: the sidebar's event is passed on as taskCreated with no slot
    // between.
    connect(&controller.sidebarControls(), &SidebarControlsController::conversationCreated, this,
            &WorkspaceDialogs::taskCreated);
}

// --- Entry points ---

void WorkspaceDialogs::startTaskContextMenu(const QString& taskId, const QPoint& windowPosition,
                                            std::optional<ConversationSubmenu> initialSubmenu, bool focusFirstOption)
{
    // A QCoro task starts running when it is called, so the flow has already reached its first
    // wait when work receives it. The flows take their arguments by value because the references
    // given to the start methods may be gone by the time they resume.
    controller_.work().start(openTaskContextMenu(taskId, windowPosition, initialSubmenu, focusFirstOption));
}

void WorkspaceDialogs::startNewTaskDialog()
{
    // The sidebar's controls run the whole flow and ask this object for the dialog.
    controller_.work().start(controller_.sidebarControls().createNewTask());
}

void WorkspaceDialogs::startNewProjectDialog()
{
    controller_.work().start(openNewProjectDialog());
}

void WorkspaceDialogs::startRenameTaskDialog(const std::optional<QString>& taskId, const QString& currentTitle,
                                             std::function<void()> onCompleted)
{
    controller_.work().start(openRenameTaskDialog(taskId, currentTitle, std::move(onCompleted)));
}

void WorkspaceDialogs::startTaskNotesDialog(const QString& taskId, const QString& notes)
{
    controller_.work().start(openTaskNotesDialog(taskId, notes));
}

void WorkspaceDialogs::startTagEditor()
{
    controller_.work().start(openTagEditor());
}

void WorkspaceDialogs::startVersionHistory(const QString& promptId)
{
    controller_.work().start(openVersionHistory(promptId));
}

void WorkspaceDialogs::startProjectRename()
{
    controller_.work().start(renameProject());
}

void WorkspaceDialogs::startProjectDeletion()
{
    controller_.work().start(deleteProject());
}

// --- Flows ---

QCoro::Task<bool> WorkspaceDialogs::guarded(std::function<QCoro::Task<>()> write, QString errorLeadIn)
{
    // Copied into the coroutine because this object may be gone when the write fails; after the
    // wait only locals and parameters are used.
    QPointer<QWidget> view = view_;
    try {
        // The function is a parameter and so lives as long as this coroutine. That matters for
        // callers that pass a lambda which is itself a coroutine: it reads its captures after
        // suspending, and they sit in this stored function.
        QCoro::Task<> writing = write();
        co_await std::move(writing);
        co_return true;
    } catch (...) {
        // The exception ends here: callers get false and the user gets the toast, so a caller
        // should not report the same failure again.
        showAppToast(view, errorLeadIn + exceptionText(std::current_exception()), AppToastTone::error);
    }
    co_return false;
}

QCoro::Task<> WorkspaceDialogs::openTaskContextMenu(QString taskId, QPoint windowPosition,
                                                    std::optional<ConversationSubmenu> initialSubmenu,
                                                    bool focusFirstOption)
{
    // Both reads and the menu can outlast the window, so this pointer is tested after each wait
    // before a member is used.
    QPointer<WorkspaceDialogs> self(this);
    std::optional<ConversationMenuTask> task;
    std::vector<Project> projects;
    try {
        QCoro::Task<std::optional<ConversationMenuTask>> readTask = actions_.loadTask(taskId);
        task = co_await std::move(readTask);
        // The window may have closed while the task was read; its actions went with it.
        if (self == nullptr) {
            co_return;
        }
        QCoro::Task<std::vector<Project>> readProjects = actions_.listProjects();
        projects = co_await std::move(readProjects);
    } catch (...) {
        // The toast needs the member view_, so a failure that arrives after this object has gone
        // is dropped silently.
        if (self != nullptr) {
            showAppToast(view_, kTaskUpdateFailed + exceptionText(std::current_exception()), AppToastTone::error);
        }
        co_return;
    }
    // Nothing is shown over a hidden window or for a task that the read did not return; in both
    // cases the flow ends without a toast.
    if (self == nullptr || !isShown() || !task) {
        co_return;
    }
    ConversationContextMenu* menu =
        ConversationContextMenu::show(view_, windowPosition, *task, std::move(projects),
                                      {.initialSubmenu = initialSubmenu, .focusFirstOption = focusFirstOption});
    auto closed = ConversationContextMenu::closed(menu);
    const std::optional<std::optional<ConversationMenuSelection>> picked = co_await closed;
    // Ends on a vanished window, on a menu that gave no result and on one that reported no choice;
    // only then is the double dereference below valid.
    if (self == nullptr || !picked || !*picked) {
        co_return;
    }
    // The task passed on is the one read before the menu opened, so the choice is compared with
    // what the menu showed.
    QCoro::Task<> running = runConversationAction(*task, **picked);
    co_await std::move(running);
}

// Works in two steps. The first switch turns the plain field changes into a write stored in
// update, which runs through guarded; the second handles the actions that need a dialog. An action
// named in neither ends without effect, so a new one has to be added to one of them.
QCoro::Task<> WorkspaceDialogs::runConversationAction(ConversationMenuTask task, ConversationMenuSelection selection)
{
    // A choice equal to the present state stops here and causes no write.
    if (!ConversationContextMenuModel::changesSomething(selection, task)) {
        co_return;
    }
    QPointer<WorkspaceDialogs> self(this);
    // Taken out as a local reference so that the lambdas below capture the actions and not this,
    // which may go while a write runs.
    WorkspaceTaskActions& actions = actions_;
    const QString id = task.id;
    // The plain writes of the menu: one task field each, failing with the same lead-in.
    std::function<QCoro::Task<>()> update;
    switch (selection.action) {
    case ConversationAction::pin:
        update = [&actions, id] { return actions.togglePinned(id); };
        break;
    case ConversationAction::moveToProject:
        // The selection must hold the value its action reads: projectId here, priority for the
        // priority action and status for the two status actions. It is copied into the lambda when
        // the lambda is built.
        update = [&actions, id, projectId = *selection.projectId] { return actions.moveToProject(id, projectId); };
        break;
    case ConversationAction::priority:
        update = [&actions, id, priority = *selection.priority] { return actions.setPriority(id, priority); };
        break;
    case ConversationAction::changeStatus:
        update = [&actions, id, status = *selection.status] { return actions.setStatus(id, status); };
        break;
    case ConversationAction::markAllPrompts:
        update = [&actions, id, status = *selection.status] { return actions.setAllPromptsStatus(id, status); };
        break;
    default:
        break;
    }
    // Still empty for the actions that open a dialog, which go on to the second switch.
    if (update) {
        QCoro::Task<bool> write = guarded(std::move(update), kTaskUpdateFailed);
        co_await std::move(write);
        co_return;
    }
    switch (selection.action) {
    case ConversationAction::rename: {
        QCoro::Task<> dialog = openRenameTaskDialog(id, task.title, {});
        co_await std::move(dialog);
        co_return;
    }
    case ConversationAction::taskNotes: {
        QCoro::Task<> dialog = openTaskNotesDialog(id, task.taskNotes);
        co_await std::move(dialog);
        co_return;
    }
    case ConversationAction::remove: {
        if (!isShown()) {
            co_return;
        }
        QCoro::Task<bool> confirming = confirmTaskDeletion(task.title);
        const bool confirmed = co_await std::move(confirming);
        // Tested after the confirmation because guarded is a member and must not be called on a
        // deleted object.
        if (self == nullptr || !confirmed) {
            co_return;
        }
        QCoro::Task<bool> write =
            guarded([&actions, id] { return actions.deleteTask(id); }, QStringLiteral("Could not delete task: "));
        co_await std::move(write);
        co_return;
    }
    default:
        co_return;
    }
}

QCoro::Task<std::optional<NewTaskDialogResult>> WorkspaceDialogs::askNewTask()
{
    if (!isShown()) {
        co_return std::nullopt;
    }
    QPointer<WorkspaceDialogs> self(this);
    // The slot is shared by the dialog's callback and this coroutine, so it stays valid whichever
    // of them ends first. It stays empty unless the dialog confirms.
    auto result = std::make_shared<std::optional<NewTaskDialogResult>>();
    auto* dialog = new NewTaskDialog([result](const NewTaskDialogResult& confirmed) { *result = confirmed; }, view_);
    // open() returns at once, so the result is not known here; the flow resumes when the dialog
    // closes.
    dialog->open();
    ClosedResult<int> closed = AppDialog::closed(dialog);
    co_await closed;
    if (self == nullptr) {
        co_return std::nullopt;
    }
    co_return *result;
}

QCoro::Task<> WorkspaceDialogs::openNewProjectDialog()
{
    if (!isShown()) {
        co_return;
    }
    QPointer<WorkspaceDialogs> self(this);
    WorkspaceTaskActions& actions = actions_;
    WorkspaceScreenController& controller = controller_;
    // Each dialog's save is counted as the workspace's work: it may outlast its dialog.
    auto* dialog = new NewProjectDialog(
        [&actions, &controller](QString name) {
            return controller.work().counted(createAndSelectProject(actions, controller, std::move(name)));
        },
        view_);
    dialog->open();
    ClosedResult<int> closed = AppDialog::closed(dialog);
    // Nothing follows this wait, so the flow touches no member after it.
    co_await closed;
}

QCoro::Task<> WorkspaceDialogs::openRenameTaskDialog(std::optional<QString> taskId, QString currentTitle,
                                                     std::function<void()> onCompleted)
{
    if (!isShown()) {
        co_return;
    }
    WorkspaceTaskActions& actions = actions_;
    // Fetched now so that the save callback needs no access to this object when it runs.
    WorkspaceWork& work = controller_.work();
    auto* dialog = new RenameTaskDialog(
        currentTitle,
        [&actions, &work, taskId](QString title) {
            // Without an id only the title is passed on, which leaves the choice of task to
            // renameSelected at the time of saving.
            return work.counted(taskId ? actions.rename(*taskId, std::move(title))
                                       : actions.renameSelected(std::move(title)));
        },
        std::move(onCompleted), view_);
    dialog->open();
    ClosedResult<int> closed = AppDialog::closed(dialog);
    co_await closed;
}

QCoro::Task<> WorkspaceDialogs::openTaskNotesDialog(QString taskId, QString notes)
{
    if (!isShown()) {
        co_return;
    }
    WorkspaceTaskActions& actions = actions_;
    WorkspaceWork& work = controller_.work();
    // The dialog starts from the notes handed in and nothing is read again here, so the caller has
    // to pass the current text.
    auto* dialog = new TaskNotesDialog(
        notes,
        [&actions, &work, taskId](QString text) { return work.counted(actions.setTaskNotes(taskId, std::move(text))); },
        view_);
    dialog->open();
    ClosedResult<int> closed = AppDialog::closed(dialog);
    co_await closed;
}

QCoro::Task<bool> WorkspaceDialogs::confirmTaskDeletion(QString title)
{
    // A hidden or missing view counts as a refusal, so nothing is deleted without a question
    // having been shown.
    if (!isShown()) {
        co_return false;
    }
    auto* dialog = new DeleteConfirmationDialog(QStringLiteral("Delete task?"),
                                                DeleteConfirmationDialog::Message([title](bool dark) {
                                                    // The message is built on request for a dark or
                                                    // light look, from a copy of the title that the
                                                    // callback owns.
                                                    return DeleteConfirmationDialog::taskMessage(title, dark);
                                                }),
                                                view_);
    dialog->open();
    ClosedResult<int> closed = AppDialog::closed(dialog);
    const std::optional<int> result = co_await closed;
    // An empty optional never equals Accepted, so a dialog that went away without a result also
    // counts as a refusal.
    co_return result == QDialog::Accepted;
}

QCoro::Task<> WorkspaceDialogs::openTagEditor()
{
    if (!isShown()) {
        co_return;
    }
    WorkspaceTaskActions& actions = actions_;
    WorkspaceWork& work = controller_.work();
    // The dialog gets the tag names as they are at opening and hands back a full list, which
    // replaces the current tags as a whole.
    auto* dialog = new TagEditorDialog(
        actions.currentTagNames(),
        [&actions, &work](QStringList tags) { return work.counted(actions.replaceCurrentTags(std::move(tags))); },
        view_);
    dialog->open();
    ClosedResult<int> closed = AppDialog::closed(dialog);
    co_await closed;
}

QCoro::Task<> WorkspaceDialogs::openVersionHistory(QString promptId)
{
    if (!isShown()) {
        co_return;
    }
    // The dialog takes the watch on the versions itself; this flow only waits for it to close and
    // writes nothing.
    auto* dialog = new VersionHistoryDialog(actions_.watchVersions(promptId), view_);
    dialog->open();
    ClosedResult<int> closed = AppDialog::closed(dialog);
    co_await closed;
}

// Reads the projects, lets the user pick one with its new name, then writes and reports. Each
// stage ends the flow quietly when the window has gone or nothing was chosen.
QCoro::Task<> WorkspaceDialogs::renameProject()
{
    QPointer<WorkspaceDialogs> self(this);
    QCoro::Task<std::vector<Project>> read = actions_.listChangeableProjects();
    std::vector<Project> projects = co_await std::move(read);
    if (self == nullptr || !isShown()) {
        co_return;
    }
    // With nothing to pick from, a short notice takes the place of the picker and the flow ends
    // when it is closed.
    if (projects.empty()) {
        auto* empty =
            new InformationDialog(QStringLiteral("renameProjectEmptyDialog"), QStringLiteral("Rename project"),
                                  QStringLiteral("No custom projects are available to rename."), view_);
        empty->open();
        ClosedResult<int> closed = AppDialog::closed(empty);
        co_await closed;
        co_return;
    }
    auto request = std::make_shared<std::optional<ProjectRenameRequest>>();
    auto* dialog = new ProjectRenameDialog(
        std::move(projects), controller_.projectFilter(),
        [request](const ProjectRenameRequest& chosen) { *request = chosen; }, view_);
    dialog->open();
    ClosedResult<int> closed = AppDialog::closed(dialog);
    co_await closed;
    // The slot is empty after a cancel, so it has to be tested before it is read below.
    if (self == nullptr || !isShown() || !*request) {
        co_return;
    }
    const ProjectRenameRequest chosen = **request;
    // guarded answers only whether the write succeeded, so the names for the toast come out
    // through this shared slot.
    auto renamed = std::make_shared<std::optional<ProjectRenameResult>>();
    WorkspaceTaskActions& actions = actions_;
    QCoro::Task<bool> write = guarded(
        [&actions, chosen, renamed]() -> QCoro::Task<> {
            QCoro::Task<std::optional<ProjectRenameResult>> renaming =
                actions.renameProject(chosen.project.id, chosen.name);
            *renamed = co_await std::move(renaming);
        },
        QStringLiteral("Could not rename project: "));
    co_await std::move(write);
    // The slot is filled only once the rename has returned, so a rename that threw shows its error
    // toast and not this one.
    if (self != nullptr && isShown() && *renamed) {
        showAppToast(view_, QStringLiteral("Renamed %1 to %2.").arg((*renamed)->previousName, (*renamed)->newName),
                     AppToastTone::success);
    }
}

// Goes through two dialogs, one to pick the project and one to confirm, before it deletes. The
// window is checked again after each of them.
QCoro::Task<> WorkspaceDialogs::deleteProject()
{
    QPointer<WorkspaceDialogs> self(this);
    // Read up front because the write may need somewhere to move the selection once the project is
    // gone.
    QCoro::Task<QString> readDefault = actions_.defaultProjectId();
    const QString defaultProjectId = co_await std::move(readDefault);
    // Only the object's existence matters at this point, since the next step reads again and opens
    // nothing.
    if (self == nullptr) {
        co_return;
    }
    QCoro::Task<std::vector<Project>> read = actions_.listChangeableProjects();
    std::vector<Project> projects = co_await std::move(read);
    if (self == nullptr || !isShown()) {
        co_return;
    }
    if (projects.empty()) {
        auto* empty =
            new InformationDialog(QStringLiteral("deleteProjectEmptyDialog"), QStringLiteral("Delete project"),
                                  QStringLiteral("No custom projects are available to delete."), view_);
        empty->open();
        ClosedResult<int> closed = AppDialog::closed(empty);
        co_await closed;
        co_return;
    }
    auto chosen = std::make_shared<std::optional<Project>>();
    auto* selection = new ProjectDeletionSelectionDialog(
        std::move(projects), [chosen](const Project& project) { *chosen = project; }, view_);
    selection->open();
    ClosedResult<int> selectionClosed = AppDialog::closed(selection);
    co_await selectionClosed;
    // Once the screen has gone, nothing is asked any more.
    if (self == nullptr || !isShown() || !*chosen) {
        co_return;
    }
    // Copied out of the slot, so the confirmation text, the write and the toast all refer to the
    // same project.
    const Project project = **chosen;
    auto* confirmation = new DeleteConfirmationDialog(
        QStringLiteral("Delete project"), DeleteConfirmationDialog::Message([name = project.name](bool dark) {
            return DeleteConfirmationDialog::projectMessage(name, dark);
        }),
        view_);
    // The task deletion uses the same dialog class; these names tell this dialog and its button
    // apart from that one.
    confirmation->setObjectName(QStringLiteral("deleteProjectConfirmationDialog"));
    confirmation->deleteButton()->setObjectName(QStringLiteral("deleteProjectConfirmationButton"));
    confirmation->open();
    ClosedResult<int> confirmationClosed = AppDialog::closed(confirmation);
    const std::optional<int> confirmed = co_await confirmationClosed;
    if (self == nullptr || !isShown() || confirmed != QDialog::Accepted) {
        co_return;
    }
    // Noted before the write, so that it records the filter as it was when the user confirmed.
    const bool wasSelected = controller_.projectFilter() == project.id;
    auto deleted = std::make_shared<std::optional<ProjectDeletionResult>>();
    WorkspaceTaskActions& actions = actions_;
    WorkspaceScreenController& controller = controller_;
    QCoro::Task<bool> write = guarded(
        [&actions, &controller, project, wasSelected, defaultProjectId, deleted]() -> QCoro::Task<> {
            QCoro::Task<std::optional<ProjectDeletionResult>> deleting = actions.deleteProject(project.id);
            *deleted = co_await std::move(deleting);
            // The selection moves to the default project only if the deleted one was the filter:
            // with A selected, deleting B leaves A in place.
            if (*deleted && wasSelected) {
                QCoro::Task<> select = controller.selectProject(defaultProjectId);
                co_await std::move(select);
            }
        },
        QStringLiteral("Could not delete project: "));
    co_await std::move(write);
    if (self != nullptr && isShown() && *deleted) {
        showAppToast(view_, QStringLiteral("Deleted %1.").arg(project.name), AppToastTone::success);
    }
}

QCoro::Task<std::optional<DateGroupBulkMenuSelection>>
WorkspaceDialogs::openDateGroupBulkMenu(QPoint windowPosition, DateGroupBulkMenu::Texts texts)
{
    if (!isShown()) {
        co_return std::nullopt;
    }
    AnchoredDropdownSurface* menu = DateGroupBulkMenu::show(view_, windowPosition, texts);
    // A null menu means that there is nothing to wait for, which the caller sees as no choice.
    if (menu == nullptr) {
        co_return std::nullopt;
    }
    auto closed = surfaceClosed(menu);
    const std::optional<std::optional<QVariant>> picked = co_await closed;
    // The outer optional is tested here; the inner one goes to selectionOf as it is, empty or not.
    co_return picked ? DateGroupBulkMenu::selectionOf(*picked) : std::nullopt;
}

// Opens over the caller's widget and not over the view, so isShown is not asked. After the wait
// only locals are read, which is why no pointer to this object is kept.
QCoro::Task<std::optional<QString>> WorkspaceDialogs::openPromptStatusMenu(QWidget* caller, QString currentStatus,
                                                                           QPoint windowPosition)
{
    AnchoredDropdownSurface* menu = PromptStatusMenu::show(caller, currentStatus, windowPosition);
    if (menu == nullptr) {
        co_return std::nullopt;
    }
    auto closed = surfaceClosed(menu);
    const std::optional<std::optional<QVariant>> picked = co_await closed;
    // Both layers have to hold a value before the variant can be read as the status code.
    if (!picked || !*picked) {
        co_return std::nullopt;
    }
    co_return (*picked)->toString();
}

} // namespace quillory
