/*
 * Sends key events to the window of a running app and checks what the shortcuts did to the left
 * pane, the selected task and the project filter. A small helper starts the app at a given width,
 * waits for the layout and hands out the controller and editor, so a test presses keys on one side
 * and reads the resulting state on the other. Tests must check that the layout succeeded before
 * they touch the app. Some shortcuts finish later, so their effects are polled for or given a
 * short wait, while pane toggles are read straight after the press.
 */
#include "app/app_window.h"
#include "app/running_app.h"
#include "app/storage_scope.h"
#include "app/workspace_repositories.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "application/services/editor/editor_project_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/workspace_screen_controller.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/project_repository.h"
#include "presentation/workspace/layout/desktop_left_pane_toggle_handle.h"
#include "presentation/workspace/layout/workspace_main_layout.h"
#include "presentation/workspace/shortcuts/workspace_shortcut_router.h"
#include "presentation/workspace/workspace_screen.h"
#include "support/run_to_completion.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::RunningApp;
using testing::runToCompletion;

// A key press as the window system delivers it, optionally as an auto-repeat.
void press(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers, bool repeat = false)
{
    // Both halves carry the same repeat flag, and the text is empty, so a shortcut has to be
    // recognised by key and modifiers alone.
    QTest::simulateEvent(window, true, key, modifiers, QString(), repeat);
    QTest::simulateEvent(window, false, key, modifiers, QString(), repeat);
}

// Owns the running app and borrows the workspace inside it. When no workspace comes up, app and
// screen stay null and laidOut stays false, so asserting laidOut covers both a failed start and a
// layout that never reached its width. The accessors dereference app unchecked and rely on that
// assertion.
struct Workspace {
    explicit Workspace(int width)
    {
        // The size is set before the workspace is asked for; the layout then follows through the
        // event loop, hence the wait of up to two seconds below.
        running.window->resize(width, 800);
        app = running.shownWorkspace();
        if (app != nullptr) {
            screen = &app->screen();
            laidOut = QTest::qWaitFor([&] { return screen->mainLayout()->width() == width; }, 2000);
        }
    }

    QWindow* window() const { return running.window->windowHandle(); }
    WorkspaceScreenController& controller() const { return app->controller(); }
    ConversationEditorService& editor() const { return app->workspace().editor(); }

    // Returns the id by reading the selection, which works because creating a task also selects
    // it. With nothing selected, value() throws instead of handing back an empty id.
    QString createTask()
    {
        runToCompletion(editor().tasks().createConversation());
        return editor().session().selectedConversationId().value();
    }

    // Lets a shortcut's started work finish.
    static void settle() { QTest::qWait(50); }

    RunningApp running;
    WorkspaceScopedApp* app = nullptr;
    WorkspaceScreen* screen = nullptr;
    bool laidOut = false;
};

// The steps share one workspace, so each starts from the pane state the one before it left. From
// an open pane the states run collapsed, collapsed, collapsed, open: the first and last chords
// toggle, the repeat and the Shift chord do not.
TEST(WorkspaceKeyboardTest, CtrlAltMinusTogglesTheLeftPaneOnlyInTheWideLayout)
{
    struct Step {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool repeat;
        // The state expected after the step, not whether the step toggled.
        bool collapsedAfter;
    };
    const std::vector<Step> steps = {
        {"collapses", Qt::ControlModifier | Qt::AltModifier, false, true},
        {"a repeat does not toggle again", Qt::ControlModifier | Qt::AltModifier, true, true},
        {"with Shift too it is another chord", Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, false, true},
        {"Meta stands for Control", Qt::MetaModifier | Qt::AltModifier, false, false},
    };
    Workspace workspace(1200);
    ASSERT_TRUE(workspace.laidOut);
    auto* handle = workspace.screen->findChild<DesktopLeftPaneToggleHandle*>("workspaceDesktopLeftPaneToggleHandle");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        press(workspace.window(), Qt::Key_Minus, step.modifiers, step.repeat);
        EXPECT_EQ(workspace.controller().isDesktopLeftPaneCollapsed(), step.collapsedAfter);
    }
    // Collapses the pane once more, since the last step left it open. The checks on the handle and
    // on the narrow layout below both start from a collapsed pane.
    press(workspace.window(), Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(handle->toolTip(), "Show left pane");
    // With the pane gone, the handle sits at the very left of the row.
    EXPECT_EQ(handle->x(), workspace.screen->mainLayout()->wideRowRect().left());

    workspace.running.window->resize(979, 800);
    // The press must wait until the layout has really turned narrow; before that it would still
    // count as a press in the wide layout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !workspace.screen->mainLayout()->isWide(); }, 2000));
    press(workspace.window(), Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier);
    // Still collapsed means the press was ignored, as a toggle would have opened the pane.
    EXPECT_TRUE(workspace.controller().isDesktopLeftPaneCollapsed());
}

// X sends a held key as pairs of release and press stamped with the same time, and Qt flags them
// as repeats only when the press is already queued; holding the chord still toggles once.
TEST(WorkspaceKeyboardTest, HoldingCtrlAltMinusTogglesOnceWhenTheRepeatsComeUnflagged)
{
    Workspace workspace(1200);
    ASSERT_TRUE(workspace.laidOut);
    auto* router = workspace.screen->findChild<WorkspaceShortcutRouter*>();
    ASSERT_NE(router, nullptr);
    router->setRepeatDetector(KeyRepeatDetector(true));
    const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier;
    // Builds the event by hand to control its timestamp. The auto-repeat argument is left at its
    // default of false, so the times are what tell a held key from a new press. sendEvent delivers
    // before it returns, so the pane can be checked at once.
    const auto send = [&](QEvent::Type type, quint64 at) {
        QKeyEvent event(type, Qt::Key_Minus, chord, 20, 0, 0);
        event.setTimestamp(at);
        QCoreApplication::sendEvent(workspace.window(), &event);
    };
    send(QEvent::KeyPress, 1000);
    EXPECT_TRUE(workspace.controller().isDesktopLeftPaneCollapsed());
    // Three pairs, each with release and press at the same time. The odd number matters: if every
    // press toggled, the pane would go open, collapsed, open and fail the check below, while an
    // even number would end where it began.
    for (const quint64 at : {1500, 1533, 1566}) {
        send(QEvent::KeyRelease, at);
        send(QEvent::KeyPress, at);
    }
    EXPECT_TRUE(workspace.controller().isDesktopLeftPaneCollapsed()) << "the repeats toggled the pane again";
    // This release is 80 ms older than the next press, so the two do not form a same-time pair.
    send(QEvent::KeyRelease, 1600);
    // A press of the user's own, however quick, toggles again.
    send(QEvent::KeyPress, 1680);
    EXPECT_FALSE(workspace.controller().isDesktopLeftPaneCollapsed());
    send(QEvent::KeyRelease, 1700);
}

TEST(WorkspaceKeyboardTest, BackAndForwardWalkTheTasksSelectedInThisSession)
{
    Workspace workspace(1200);
    ASSERT_TRUE(workspace.laidOut);
    // A new task is selected as it is created: the history reads A, B, C.
    const QString a = workspace.createTask();
    workspace.createTask();
    workspace.createTask();
    // Yields an empty string when no task is selected, so a lost selection shows up as a failed
    // comparison and not as an exception.
    const auto selected = [&] { return workspace.editor().session().selectedConversationId().value_or(QString()); };

    // Two steps back lead from C over B to A. Each needs its own wait, because the selection has
    // to arrive before the next press sets out from it.
    for (int i = 0; i < 2; ++i) {
        press(workspace.window(), Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier);
        Workspace::settle();
    }
    EXPECT_EQ(selected(), a);
    // Back at the first entry there is nowhere further back.
    press(workspace.window(), Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier);
    Workspace::settle();
    EXPECT_EQ(selected(), a);

    // Selecting D drops B and C, so there is nothing ahead of it.
    const QString d = workspace.createTask();
    press(workspace.window(), Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier);
    Workspace::settle();
    EXPECT_EQ(selected(), d);
    // The list also shows that walking back added no entries of its own, and that the extra press
    // at the start left nothing behind.
    EXPECT_EQ(workspace.controller().navigationHistory().entries(), (QStringList{a, d}));
    // Back from D leads straight to A, which confirms that the dropped tasks are skipped.
    press(workspace.window(), Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier);
    Workspace::settle();
    EXPECT_EQ(selected(), a);
}

// The previous project here is the filter that was active before Client was selected, the one for
// tasks without a project. Each swap makes the project just left the new previous one, so two
// presses return to Client.
TEST(WorkspaceKeyboardTest, CtrlShiftPSwapsWithThePreviousProject)
{
    Workspace workspace(1200);
    ASSERT_TRUE(workspace.laidOut);
    const QString client =
        runToCompletion(workspace.app->workspace().repositories().projects.createProject(QStringLiteral("Client")));
    runToCompletion(workspace.controller().selectProject(client));
    const auto filter = [&] { return workspace.controller().projectFilter(); };
    ASSERT_EQ(filter(), client);

    press(workspace.window(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    // An assertion rather than an expectation, since the second press only makes sense once the
    // first swap is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return filter() == QStringLiteral("project_no_project"); }, 2000));
    press(workspace.window(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return filter() == client; }, 2000));

    // With the task list hidden the shortcut is taken and does nothing.
    workspace.controller().collapseDesktopLeftPane();
    press(workspace.window(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    // A change that should not happen cannot be polled for, so the test gives a wrong swap time to
    // show itself.
    Workspace::settle();
    EXPECT_EQ(filter(), client);
}

// A project that sync has seen keeps its row, marked for deletion, until the server hears of it;
// for the user it is gone, and the shortcut must not lead back to it.
TEST(WorkspaceKeyboardTest, CtrlShiftPForgetsAPreviousProjectThatWasDeleted)
{
    Workspace workspace(1200);
    ASSERT_TRUE(workspace.laidOut);
    ProjectRepository& projects = workspace.app->workspace().repositories().projects;
    const QString client = runToCompletion(projects.createProject(QStringLiteral("Client")));
    const QString other = runToCompletion(projects.createProject(QStringLiteral("Other")));
    // Writes the row that makes Client look known to the server: a last known version of 3,
    // nothing dirty and no deletion pending. Without it the deletion below would have no reason to
    // keep the project's row.
    runToCompletion(workspace.app->workspace().storage().database().write<void>([&](WriteContext& context) {
        context.connection().execute(QStringLiteral("INSERT OR REPLACE INTO entity_sync_meta (entity_type, entity_id,"
                                                    " last_known_server_row_version, dirty, pending_delete, updated_at)"
                                                    " VALUES ('project', ?, 3, 0, 0, 1)"),
                                     {SqlValue(client)});
        context.noteChange(QStringLiteral("entity_sync_meta"), TableChangeKind::insert);
    }));
    // The order makes Client the previous project and Other the current one, so the deletion hits
    // the project the shortcut would swap to.
    runToCompletion(workspace.controller().selectProject(client));
    runToCompletion(workspace.controller().selectProject(other));
    ASSERT_TRUE(runToCompletion(workspace.editor().projects().deleteProject(ProjectId(client))).has_value());
    // Guards the premise: were the row gone altogether, the test would no longer cover a project
    // that is still stored but marked as deleted.
    ASSERT_TRUE(runToCompletion(projects.getById(client)).has_value()) << "kept for sync";

    press(workspace.window(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::qWait(300);
    EXPECT_EQ(workspace.controller().projectFilter(), other);
}

// Ends with a press after the dialog has closed, which shows that the same chord works again and
// that the open dialog was what held it back.
TEST(WorkspaceKeyboardTest, NoWorkspaceShortcutFiresWhileADialogIsOpen)
{
    Workspace workspace(1200);
    ASSERT_TRUE(workspace.laidOut);
    // The dialog lives on the stack although it has a parent. It is declared after the workspace,
    // so it is destroyed first and detaches itself before the window deletes its children.
    QDialog dialog(workspace.running.window.get());
    dialog.setModal(true);
    dialog.show();
    // The dialog needs its native window before a key can be sent to it through windowHandle().
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    press(workspace.window(), Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier);
    press(dialog.windowHandle(), Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(workspace.controller().isDesktopLeftPaneCollapsed());
    dialog.close();
    press(workspace.window(), Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(workspace.controller().isDesktopLeftPaneCollapsed());
}

} // namespace
} // namespace quillory
