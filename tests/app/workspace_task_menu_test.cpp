/*
 * Drives the application's window through its task, prompt and project dialogs with simulated
 * input, then checks what was stored in the database and what the toast, the clipboard and the
 * sidebar filter show. ShownTaskMenu starts the program for one test and gives helpers to create,
 * open, read back and right-click a task. Tests pass the task id from createTask() to the other
 * helpers, and must check `app` before calling any of them. Dialog flows continue in the event
 * loop, so the checks poll with a timeout or pause for a fixed time instead of expecting results
 * at once.
 */
#include "app/running_app.h"
#include "app/storage_scope.h"
#include "app/workspace_repositories.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_context.h"
#include "application/services/editor/editor_prompt_lifecycle_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/sidebar/sidebar_entry_list_model.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/project_repository.h"
#include "infrastructure/repositories/tag_repository.h"
#include "presentation/appearance/dropdown_row.h"
#include "presentation/dialogs/delete_confirmation_dialog.h"
#include "presentation/dialogs/new_project_dialog.h"
#include "presentation/dialogs/new_task_dialog.h"
#include "presentation/dialogs/project_deletion_selection_dialog.h"
#include "presentation/dialogs/project_rename_dialog.h"
#include "presentation/dialogs/rename_task_dialog.h"
#include "presentation/dialogs/tag_editor_dialog.h"
#include "presentation/dialogs/task_notes_dialog.h"
#include "presentation/dialogs/version_history_dialog.h"
#include "presentation/menus/conversation_context_menu.h"
#include "presentation/toast/app_toast_controller.h"
#include "presentation/workspace/sidebar/sidebar_task_list_view.h"
#include "presentation/workspace/workspace_dialogs.h"

#include "presentation/workspace/workspace_screen.h"
#include "support/run_to_completion.h"
#include <QPlainTextEdit>

#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::RunningApp;
using testing::runToCompletion;

// Gives an empty string when no toast is up, so polling lambdas can compare it with the expected
// text without a null check.
QString shownToast()
{
    const auto& current = AppToastController::instance().current();
    return current ? current->message : QString();
}

// Polls for up to ten seconds and returns null on timeout, so callers must check the result. Only
// visible widgets count: a hidden instance of the same type is passed over. Without a name, the
// type alone decides.
template <class T> T* waitForChild(QWidget* root, const QString& name = QString())
{
    T* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (T* candidate : root->findChildren<T*>(name)) {
                if (candidate->isVisible()) {
                    found = candidate;
                    return true;
                }
            }
            return false;
        },
        10000);
    return found;
}

bool waitUntilGone(QObject* object)
{
    // The object must still be alive here, because a QPointer can only track a living one. It
    // turns null on destruction, so a dialog that is merely hidden or closed keeps this waiting
    // until the timeout and gives false.
    QPointer<QObject> watched(object);
    return QTest::qWaitFor([&] { return watched == nullptr; }, 10000);
}

// The program's window with its workspace shown, driven as the user does.
struct ShownTaskMenu {
    RunningApp running;
    // Borrowed from `running`. The helpers below dereference it unchecked, so each test asserts
    // that it is not null first.
    WorkspaceScopedApp* app = nullptr;

    ShownTaskMenu()
    {
        // The toast controller is a singleton that outlives a single test. Without clearing it, a
        // message left by an earlier test could satisfy a wait on shownToast().
        AppToastController::instance().clear();
        running.window->resize(1280, 800);
        app = running.shownWorkspace();
    }

    // What the flows started is left to finish: its frames resume only from the event loop.
    ~ShownTaskMenu()
    {
        // This also runs when a failed ASSERT leaves the test early, including the one that finds
        // `app` null. `running` is destroyed only after this body, so the window still exists
        // during the waits.
        if (app != nullptr) {
            QTest::qWait(200);
            runToCompletion(editor().waitForBackgroundWork());
        }
    }

    QWidget* window() const { return running.window.get(); }
    WorkspaceDialogs& dialogs() const { return app->screen().dialogs(); }
    ConversationEditorService& editor() const { return app->workspace().editor(); }

    // Reads the row from the database rather than from a model or view, so the tests check what
    // was really stored. An unknown or deleted id gives nullopt, which the deletion checks rely
    // on.
    std::optional<Conversation> task(const QString& id) const
    {
        return runToCompletion(app->workspace().storage().database().read<std::optional<Conversation>>(
            [id](SqliteConnection& connection) { return ConversationRepository::getById(connection, id); }));
    }

    // Fills in the new task dialog by keyboard and returns the id of the created task, or an empty
    // string if the dialog or the taskCreated signal does not arrive in time.
    QString createTask(const QString& title, const QString& priority)
    {
        dialogs().startNewTaskDialog();
        auto* dialog = waitForChild<NewTaskDialog>(window());
        if (dialog == nullptr) {
            return {};
        }
        // The spy has to exist before Return is pressed. Its wait() counts only signals that
        // arrive during the wait, so this relies on taskCreated coming from the event loop and not
        // from within the key press.
        QSignalSpy created(&dialogs(), &WorkspaceDialogs::taskCreated);
        QTest::keyClicks(dialog->titleField(), title);
        dialog->priorityField()->setFocus();
        // Whatever the field holds is removed first, since typing would otherwise add to it. With
        // an empty `priority` nothing is typed afterwards and the dialog is submitted with a blank
        // field.
        dialog->priorityField()->selectAll();
        QTest::keyClick(dialog->priorityField(), Qt::Key_Backspace);
        QTest::keyClicks(dialog->priorityField(), priority);
        QTest::keyClick(dialog->priorityField(), Qt::Key_Return);
        if (!created.wait(10000)) {
            return {};
        }
        return created.front().front().toString();
    }

    // Created from the composer, a task is not selected: opens it as the user would and lets the
    // selection settle (the list's reveal of the new task selects it once more).
    bool open(const QString& id)
    {
        ConversationEditorService& editor = this->editor();
        app->controller().openConversation(id);
        const bool opened = QTest::qWaitFor(
            [&] { return editor.session().context() && editor.session().context()->conversationId == id; }, 10000);
        // A fixed pause, because the second selection has no condition to poll for. The result
        // depends only on the wait above.
        QTest::qWait(800);
        return opened;
    }

    // A secondary click on the task's tile in the sidebar.
    ConversationContextMenu* rightClickTask(const QString& id)
    {
        auto* list = window()->findChild<SidebarTaskListView*>();
        const SidebarEntryListModel& model = app->controller().taskList().model();
        // Stays -1 when the task never shows up in the model, and the caller then gets null. The
        // search is repeated because a new task may reach the list some time after its creation.
        int row = -1;
        (void)QTest::qWaitFor(
            [&] {
                for (int at = 0; at < model.rowCount(); ++at) {
                    if (model.index(at).data(SidebarEntryListModel::ConversationIdRole).toString() == id) {
                        row = at;
                        return true;
                    }
                }
                return false;
            },
            10000);
        if (row < 0) {
            return nullptr;
        }
        // Only the press is sent, without a release, so the menu has to open on the press. The
        // row's rectangle is used in viewport coordinates, which is why the viewport is the target
        // and not the list.
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, list->rowRect(row).center());
        return waitForChild<ConversationContextMenu>(window());
    }
};

// Delivers an enter event straight to the widget without moving the real cursor. sendEvent()
// returns after the event is handled, and the callers look up the submenu's rows right afterwards
// without waiting.
void hover(QWidget* widget)
{
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(widget, &enter);
}

// Collects rows at any depth below `surface`, hidden ones included, in child order. Comparing the
// result therefore checks the order of the entries as well as their names.
QStringList rowLabels(QWidget* surface)
{
    QStringList labels;
    for (DropdownRow* row : surface->findChildren<DropdownRow*>()) {
        labels.append(row->accessibleName());
    }
    return labels;
}

TEST(WorkspaceTaskMenuTest, NewTaskWithABlankTitleAndAClearedPriorityIsStoredWithTheDefaults)
{
    ShownTaskMenu shown;
    ASSERT_NE(shown.app, nullptr);
    const QString id = shown.createTask(QStringLiteral("   "), QString());
    ASSERT_FALSE(id.isEmpty());
    const std::optional<Conversation> row = shown.task(id);
    ASSERT_TRUE(row);
    // A title of three spaces is stored as no title at all, not as blanks or an empty string, and
    // the cleared priority becomes 3.
    EXPECT_EQ(row->priority, 3);
    EXPECT_EQ(row->title, std::nullopt);
}

TEST(WorkspaceTaskMenuTest, TheTaskMenuOfTheSidebarWritesOnlyRealChangesAndAsksBeforeDeleting)
{
    ShownTaskMenu shown;
    ASSERT_NE(shown.app, nullptr);
    const QString id = shown.createTask(QStringLiteral("Plan trip"), QStringLiteral("4"));
    ASSERT_FALSE(id.isEmpty());
    // The editor's own writes after the creation (the new draft's activity) settle first.
    QTest::qWait(1000);
    // This snapshot is later compared as a whole with a fresh read. Any other write landing in
    // between would look like one made by the menu, hence the pause before it.
    const std::optional<Conversation> before = shown.task(id);
    ASSERT_TRUE(before);
    ASSERT_EQ(before->dialogCount, 0);

    // A task without prompts: seven entries; its current priority writes nothing.
    ConversationContextMenu* menu = shown.rightClickTask(id);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(rowLabels(menu->mainSurface()),
              (QStringList{"Pin", "Change status", "Priority", "Task notes", "Rename", "Move to project", "Delete"}));
    hover(menu->findChild<DropdownRow*>(QStringLiteral("conversationContextMenuSubmenu-priority")));
    // The option names count from zero: suffix 3 is priority 4, the value the task already has,
    // and suffix 0 further down is priority 1.
    auto* four = menu->findChild<DropdownRow*>(QStringLiteral("conversationContextMenuOption-priority-3"));
    ASSERT_NE(four, nullptr);
    QTest::mouseClick(four, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(waitUntilGone(menu));
    // A write that must not happen cannot be polled for, so a stray one gets some time to land
    // before the row is compared.
    QTest::qWait(300);
    EXPECT_EQ(shown.task(id), before);

    // Another priority is written.
    menu = shown.rightClickTask(id);
    ASSERT_NE(menu, nullptr);
    hover(menu->findChild<DropdownRow*>(QStringLiteral("conversationContextMenuSubmenu-priority")));
    auto* first = menu->findChild<DropdownRow*>(QStringLiteral("conversationContextMenuOption-priority-0"));
    ASSERT_NE(first, nullptr);
    // This change goes by keyboard instead of the mouse: with the focus on an option row, the
    // digit 1 picks priority 1.
    first->setFocus();
    QTest::keyClick(first, Qt::Key_1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.task(id)->priority == 1; }, 10000));

    // Rename through the menu's dialog.
    menu = shown.rightClickTask(id);
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu->findChild<DropdownRow*>(QStringLiteral("conversationContextMenuItem-Rename")),
                      Qt::LeftButton, {}, QPoint(20, 10));
    auto* rename = waitForChild<RenameTaskDialog>(shown.window());
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->titleField()->text(), QStringLiteral("Plan trip"));
    rename->titleField()->setText(QStringLiteral("Plan the trip"));
    QTest::keyClick(rename->titleField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntilGone(rename));
    // Read once without polling, so the new title must be visible to a read as soon as the dialog
    // is gone.
    EXPECT_EQ(shown.task(id)->title, QStringLiteral("Plan the trip"));

    // Delete, then Escape on the confirmation: the task stays.
    menu = shown.rightClickTask(id);
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu->findChild<DropdownRow*>(QStringLiteral("conversationContextMenuItem-Delete")),
                      Qt::LeftButton, {}, QPoint(20, 10));
    auto* confirmation = waitForChild<DeleteConfirmationDialog>(shown.window());
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->windowTitle(), QStringLiteral("Delete task?"));
    QTest::keyClick(confirmation, Qt::Key_Escape);
    ASSERT_TRUE(waitUntilGone(confirmation));
    QTest::qWait(300);
    EXPECT_TRUE(shown.task(id).has_value());

    // Delete, confirmed: the task goes.
    menu = shown.rightClickTask(id);
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu->findChild<DropdownRow*>(QStringLiteral("conversationContextMenuItem-Delete")),
                      Qt::LeftButton, {}, QPoint(20, 10));
    confirmation = waitForChild<DeleteConfirmationDialog>(shown.window());
    ASSERT_NE(confirmation, nullptr);
    confirmation->deleteButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.task(id).has_value(); }, 10000));
}

TEST(WorkspaceTaskMenuTest, TagEditorAndVersionHistoryWorkOnTheOpenPrompt)
{
    ShownTaskMenu shown;
    ASSERT_NE(shown.app, nullptr);
    const QString id = shown.createTask(QStringLiteral("Notes"), QStringLiteral("3"));
    ASSERT_FALSE(id.isEmpty());
    ConversationEditorService& editor = shown.editor();
    // createTask() does not select the task, and the tag editor is started without an id, so the
    // task has to be open in the editor first.
    ASSERT_TRUE(shown.open(id));
    const QString promptId = editor.session().context()->dialogId;
    const QString text = QStringLiteral("Summarise the meeting");
    // This text is what the saved version holds later on and what its copy button must put on the
    // clipboard.
    editor.session().composer().setValue(TextEditingValue::withCaret(text, int(text.size())));

    shown.dialogs().startTagEditor();
    auto* tags = waitForChild<TagEditorDialog>(shown.window());
    ASSERT_NE(tags, nullptr);
    // Covers the clean-up of names: the input splits at commas, outer spaces and the line break
    // are trimmed, and "big   fix" becomes "big fix". "bug" equals "Bug" when case is ignored, so
    // only the first spelling stays and three tags remain.
    tags->tagsField()->setText(QStringLiteral("Bug, bug ,  big   fix ,\nUI"));
    tags->findChild<QPushButton*>(QStringLiteral("tagEditorSaveButton"))->click();
    ASSERT_TRUE(waitUntilGone(tags)) << shownToast().toStdString();
    QStringList stored;
    for (const Tag& tag : runToCompletion(shown.app->workspace().repositories().tags.dialogTagsForDialog(promptId))) {
        stored.append(tag.name);
    }
    // The library lists a prompt's tags in its own order; one tag per name that compares equal.
    stored.sort();
    // The sort is case-sensitive and puts capitals before small letters, so "big fix" comes last.
    EXPECT_EQ(stored, (QStringList{QStringLiteral("Bug"), QStringLiteral("UI"), QStringLiteral("big fix")}));

    shown.dialogs().startVersionHistory(promptId);
    auto* history = waitForChild<VersionHistoryDialog>(shown.window());
    ASSERT_NE(history, nullptr);
    auto* empty = history->findChild<QLabel*>(QStringLiteral("versionHistoryEmpty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("No saved versions yet."));

    // Saved while the history is open: listed at once.
    runToCompletion(editor.promptLifecycle().saveVersion());
    // The number in these object names is the version number, so the first save gives "-1". The
    // dialog is not reopened, so the badge can appear only if the open list refreshes itself.
    QLabel* badge = waitForChild<QLabel>(history, QStringLiteral("versionHistoryBadge-1"));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), QStringLiteral("v1"));
    EXPECT_EQ(history->findChild<QLabel*>(QStringLiteral("versionHistoryReason-1"))->text(),
              QStringLiteral("MANUAL SAVE VERSION"));
    auto* copy = history->findChild<QToolButton*>(QStringLiteral("versionHistoryCopyButton-1"));
    ASSERT_NE(copy, nullptr);
    copy->click();
    // Checked directly after the click, so both the copy and its toast have to happen within the
    // click handler.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    EXPECT_EQ(shownToast(), QStringLiteral("Version text copied."));
    history->reject();
}

TEST(WorkspaceTaskMenuTest, ProjectsAreCreatedRenamedAndDeletedThroughTheirDialogs)
{
    ShownTaskMenu shown;
    ASSERT_NE(shown.app, nullptr);
    WorkspaceScreenController& controller = shown.app->controller();

    shown.dialogs().startNewProjectDialog();
    auto* create = waitForChild<NewProjectDialog>(shown.window());
    ASSERT_NE(create, nullptr);
    QTest::keyClicks(create->nameField(), QStringLiteral("Old"));
    QTest::keyClick(create->nameField(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntilGone(create));
    // Creating a project also switches the sidebar filter to it. No filter and the
    // "project_no_project" entry are both ruled out, which leaves the id of a real project.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return controller.projectFilter().has_value() && controller.projectFilter() != "project_no_project"; },
        10000));
    // Copied now, because the filter changes again once the project is deleted.
    const QString projectId = *controller.projectFilter();

    shown.dialogs().startProjectRename();
    auto* rename = waitForChild<ProjectRenameDialog>(shown.window());
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->selectedProjectId(), projectId);
    rename->nameField()->setText(QStringLiteral("  My   Project "));
    rename->findChild<QPushButton*>(QStringLiteral("renameProjectConfirmButton"))->click();
    // The name is trimmed and its inner spaces are reduced to one, so "  My   Project " becomes
    // "My Project" in the toast as well as in the stored row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownToast() == QStringLiteral("Renamed Old to My Project."); }, 10000));
    const std::optional<Project> renamed =
        runToCompletion(shown.app->workspace().repositories().projects.getById(projectId));
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->name, QStringLiteral("My Project"));

    shown.dialogs().startProjectDeletion();
    auto* selection = waitForChild<ProjectDeletionSelectionDialog>(shown.window());
    ASSERT_NE(selection, nullptr);
    // Nothing is picked in the selection dialog: it must already have the filtered project chosen,
    // which the toast with the project's name confirms at the end.
    selection->findChild<QPushButton*>(QStringLiteral("deleteProjectSelectionContinueButton"))->click();
    auto* confirmation =
        waitForChild<DeleteConfirmationDialog>(shown.window(), QStringLiteral("deleteProjectConfirmationDialog"));
    ASSERT_NE(confirmation, nullptr);
    confirmation->findChild<QPushButton*>(QStringLiteral("deleteProjectConfirmationButton"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownToast() == QStringLiteral("Deleted My Project."); }, 10000));
    // The filter must not keep pointing at the deleted project. It is read once, so it has to be
    // switched by the time the toast is seen.
    EXPECT_EQ(controller.projectFilter(), QStringLiteral("project_no_project"));
}

// The task shortcuts reach the same dialogs as the menu, for the task the pane shows.
TEST(WorkspaceTaskMenuTest, TheTaskShortcutsOpenTheRenameAndNotesDialogsOfTheShownTask)
{
    ShownTaskMenu shown;
    ASSERT_NE(shown.app, nullptr);
    const QString id = shown.createTask(QStringLiteral("Plan trip"), QStringLiteral("4"));
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(shown.open(id));

    // The key goes to the native window and not to a particular widget, so it reaches the shortcut
    // the way a real key press would.
    QTest::keyClick(shown.window()->windowHandle(), Qt::Key_R, Qt::ControlModifier);
    auto* rename = waitForChild<RenameTaskDialog>(shown.window());
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->titleField()->text(), "Plan trip");
    QTest::keyClick(rename->titleField(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor(
        [rename = QPointer<RenameTaskDialog>(rename)] { return rename.isNull() || !rename->isVisible(); }, 3000));

    QTest::keyClick(shown.window()->windowHandle(), Qt::Key_I, Qt::ControlModifier);
    auto* notes = waitForChild<TaskNotesDialog>(shown.window());
    ASSERT_NE(notes, nullptr);
    // The test ends without waiting for this dialog to close; the destructor of ShownTaskMenu
    // still runs the event loop for a while.
    QTest::keyClick(static_cast<QWidget*>(notes->notesField()), Qt::Key_Escape);
}

} // namespace
} // namespace quillory
