/*
 * Runs backup and import through the drawer of a shown window, with a fake chooser supplying the
 * path and code clicking the confirmation. The tests install the choice, click a tile, answer the
 * question if there is one, and then wait for the toast that reports the result. A successful
 * import replaces the WorkspaceScopedApp inside the window, so code that runs after it asks
 * current() again; a declined or failed import must leave the same app and the same library in
 * place.
 */
#include "app/fake_backup_location_chooser.h"
#include "app/shown_workspace.h"
#include "app/storage_scope.h"
#include "app/workspace_repositories.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/sync/library_operation_coordinator.h"
#include "application/workspace/workspace_screen_controller.h"
#include "core/utils/async_gate.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "presentation/workspace/data/data_operation_progress_overlay.h"
#include "presentation/workspace/data/workspace_data_actions.h"
#include "presentation/workspace/drawer/drawer_menu_tile.h"
#include "presentation/workspace/drawer/workspace_navigation_drawer.h"
#include "presentation/workspace/workspace_overlay_host.h"
#include "presentation/workspace/workspace_screen.h"
#include "support/kept_pictures.h"
#include "support/run_to_completion.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;
using testing::ShownWorkspace;

// Holds the steps the tests share and the two things that outlive the window: a temporary folder
// and the fake chooser. Each test declares its ShownWorkspace as a local, so the window goes
// before either of them. choose() has to come before runDrawerTile(), which starts the action that
// asks for the path.
class WorkspaceBackupImportTest : public ::testing::Test {
protected:
    // The toast controller is one instance for the whole process. A toast left behind would
    // satisfy the next test's wait, or break the one that expects none.
    void TearDown() override { AppToastController::instance().clear(); }

    static QString createTask(WorkspaceScopedApp& app)
    {
        ConversationEditorService& editor = app.workspace().editor();
        runToCompletion(editor.tasks().createConversation());
        // Relies on a newly created task becoming the selected one; value() throws if nothing is
        // selected.
        return editor.session().selectedConversationId().value();
    }

    static bool hasTask(WorkspaceScopedApp& app, const QString& id)
    {
        // Asks the repository and not the screen, so the answer is what the open library holds.
        return runToCompletion(app.workspace().repositories().conversations.getById(id)).has_value();
    }

    // Opens the drawer from the keyboard and clicks one of its tiles.
    static void runDrawerTile(ShownWorkspace& workspace, const char* key)
    {
        // current() is used because an import may have put another app into the window since the
        // test began.
        WorkspaceScopedApp* app = workspace.current();
        workspace.press(Qt::Key_U, Qt::ControlModifier);
        WorkspaceNavigationDrawer& drawer = app->screen().overlays().drawer();
        // A failed ASSERT leaves this helper but not the test that called it, so the caller runs
        // on after the failure is recorded.
        ASSERT_TRUE(drawer.isOpen());
        // It slides in from the right edge; the click lands where the user sees the tile.
        ASSERT_TRUE(QTest::qWaitFor([&] { return drawer.panel()->geometry().right() == drawer.rect().right(); }, 2000));
        auto* tile = drawer.findChild<DrawerMenuTile*>(QString::fromLatin1(key));
        ASSERT_NE(tile, nullptr);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        EXPECT_FALSE(drawer.isOpen()) << "an action tile closes the drawer first";
    }

    // The user's choice in the folder or file chooser.
    void choose(ShownWorkspace& workspace, const QString& path)
    {
        // The chooser is handed to the data actions of the current screen, so a rebuilt workspace
        // needs this call again before its first action.
        chooser.path = path;
        workspace.current()->screen().overlays().dataActions()->setChooser(chooser);
    }

    static void answerImport(const char* buttonKey)
    {
        // The dialog appears some time after the tile was clicked, so it is waited for. The key
        // then decides the answer: the confirm button starts the import, the cancel button
        // declines it.
        auto* box = ShownWorkspace::waitForDialog<QDialog>(QStringLiteral("importBackupConfirmationDialog"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Import backup?");
        auto* button = box->findChild<QPushButton*>(QString::fromLatin1(buttonKey));
        ASSERT_NE(button, nullptr);
        button->click();
    }

    static QByteArray databaseDigest(const ShownWorkspace& workspace)
    {
        // Only the main database file is hashed. If it cannot be opened the failure is recorded
        // and the digest is that of no data.
        QFile file(QDir(workspace.running.libraryPath()).filePath(QStringLiteral("data.sqlite")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    static bool toastIs(const QString& text)
    {
        // The toast comes at the end of asynchronous work, hence the long limit. A timeout gives
        // false, and callers print the toast that was there instead.
        return QTest::qWaitFor([&] { return ShownWorkspace::toast() == text; }, 10000);
    }

    static bool toastStartsWith(const QString& lead)
    {
        // For messages whose tail varies, such as the archive's name or the detail of an error.
        return QTest::qWaitFor([&] { return ShownWorkspace::toast().startsWith(lead); }, 10000);
    }

    // gtest builds a new fixture for each test, so every test starts with an empty folder and can
    // count what was written to it.
    QTemporaryDir folder;
    testing::FakeBackupLocationChooser chooser;
};

// One task is made before the backup and one after it. The import must bring back the first and
// lose the second, which tells a replacement from a merge.
TEST_F(WorkspaceBackupImportTest, ABackupIntoAFolderImportsBackIntoARebuiltWorkspace)
{
    ShownWorkspace workspace(1200);
    ASSERT_NE(workspace.app, nullptr);
    const QString kept = createTask(*workspace.app);

    choose(workspace, folder.path());
    runDrawerTile(workspace, "drawerBackupDataTile");
    // The toast marks the end of the backup, so the folder is listed only after it.
    ASSERT_TRUE(toastStartsWith(QStringLiteral("Created "))) << ShownWorkspace::toast().toStdString();
    const QStringList archives = QDir(folder.path()).entryList({QStringLiteral("*.zip")}, QDir::Files);
    ASSERT_EQ(archives.size(), 1);
    const QString name = archives.front();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^quillory_backup_.+\\.zip$")).match(name).hasMatch())
        << name.toStdString();
    EXPECT_EQ(ShownWorkspace::toast(), "Created " + name + ".");
    EXPECT_FALSE(workspace.app->screen().overlays().progress().isBlocking());

    const QString added = createTask(*workspace.app);
    // Kept just to compare addresses after the import; it is not dereferenced from there on.
    WorkspaceScopedApp* before = workspace.app;
    choose(workspace, QDir(folder.path()).filePath(name));
    runDrawerTile(workspace, "drawerImportBackupTile");
    answerImport("importBackupConfirmButton");
    ASSERT_TRUE(toastIs("Imported " + name + ".")) << ShownWorkspace::toast().toStdString();

    WorkspaceScopedApp* after = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // While the workspaces are swapped the lookup may give null or still the old app. The
            // three conditions run in this order so that isReady() is asked of a new app alone.
            after = workspace.running.window->findChild<WorkspaceScopedApp*>(QStringLiteral("workspaceScopedApp"));
            return after != nullptr && after != before && after->controller().isReady();
        },
        10000));
    after = workspace.current();
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(hasTask(*after, kept));
    EXPECT_FALSE(hasTask(*after, added)) << "the import replaced the library, it did not merge";
}

TEST_F(WorkspaceBackupImportTest, CancellingChangesNothingAndShowsNothing)
{
    ShownWorkspace workspace(1200);
    ASSERT_NE(workspace.app, nullptr);
    const QString task = createTask(*workspace.app);

    choose(workspace, QString());
    // choose() has put the fake in place; emptying the optional afterwards makes it answer like a
    // chooser the user dismissed.
    chooser.path.reset();
    runDrawerTile(workspace, "drawerBackupDataTile");
    runDrawerTile(workspace, "drawerImportBackupTile");
    // There is no event to wait for when nothing should happen, so a fixed pause gives an unwanted
    // toast the time to appear.
    QTest::qWait(100);
    EXPECT_EQ(ShownWorkspace::toast(), QString());
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    // A chosen archive whose import the user declines.
    QFile archive(QDir(folder.path()).filePath(QStringLiteral("declined.zip")));
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.write("not read");
    archive.close();
    choose(workspace, archive.fileName());
    runDrawerTile(workspace, "drawerImportBackupTile");
    answerImport("importBackupCancelButton");
    QTest::qWait(100);
    EXPECT_EQ(ShownWorkspace::toast(), QString());
    EXPECT_FALSE(workspace.app->screen().overlays().progress().isBlocking());
    // The same app object is still in the window, so no rebuild took place.
    EXPECT_EQ(workspace.current(), workspace.app);
    EXPECT_TRUE(hasTask(*workspace.app, task));
}

TEST_F(WorkspaceBackupImportTest, AnInvalidArchiveLeavesTheLibraryAsItWas)
{
    ShownWorkspace workspace(1200);
    ASSERT_NE(workspace.app, nullptr);
    const QString task = createTask(*workspace.app);
    QFile archive(QDir(folder.path()).filePath(QStringLiteral("broken.zip")));
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.write("this is not a zip archive");
    archive.close();
    // Let the new task's writes settle before the file is compared.
    QTest::qWait(600);
    // Comparing the file's bytes also catches a change that the task lookup would not notice.
    const QByteArray digest = databaseDigest(workspace);

    choose(workspace, archive.fileName());
    runDrawerTile(workspace, "drawerImportBackupTile");
    answerImport("importBackupConfirmButton");
    // Only the lead is fixed; the detail after the last colon is left open.
    ASSERT_TRUE(toastStartsWith(
        QStringLiteral("Unable to import backup: The selected file is not a valid Quillory backup ZIP: ")))
        << ShownWorkspace::toast().toStdString();
    // Gives a late reload the time to show itself before the app and the file are compared.
    QTest::qWait(200);
    EXPECT_EQ(workspace.current(), workspace.app) << "no reload: the library was never closed";
    EXPECT_TRUE(hasTask(*workspace.app, task));
    EXPECT_EQ(databaseDigest(workspace), digest);
}

TEST_F(WorkspaceBackupImportTest, WhileImportingNeitherAClickNorAKeyChangesAnything)
{
    ShownWorkspace workspace(1200);
    ASSERT_NE(workspace.app, nullptr);
    WorkspaceScopedApp& app = *workspace.app;
    createTask(app);
    QFile archive(QDir(folder.path()).filePath(QStringLiteral("broken.zip")));
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.write("not a zip");
    archive.close();

    // A library operation that holds the queue keeps the import waiting with its message shown.
    const std::shared_ptr<AsyncGate> release = AsyncGate::create();
    // It is enqueued before the import, so the import queues behind it and stays there until
    // `release` opens. That holds the progress overlay on screen for the checks.
    QCoro::Task<> holding = app.workspace().storage().libraryOperations().enqueue(
        [release](LibraryOperationContext) -> QCoro::Task<> { co_await release->wait(); });

    choose(workspace, archive.fileName());
    runDrawerTile(workspace, "drawerImportBackupTile");
    answerImport("importBackupConfirmButton");
    DataOperationProgressOverlay& progress = app.screen().overlays().progress();
    // The overlay comes up only after the confirmation has been handled, so the block is awaited
    // and not assumed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress.isBlocking(); }, 5000));
    EXPECT_EQ(progress.findChild<QLabel*>("backupProgressMessage")->text(), "Importing data...");
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.geometry(), app.screen().rect());
    EXPECT_TRUE(app.screen().activeShortcutBindings().empty());
    // The extra wait serves the picture alone and is skipped in runs that keep none.
    if (testing::picturesToLookAtWanted()) {
        QTest::qWait(200);
        testing::keepPictureToLookAt(*workspace.running.window, QStringLiteral("kb_progress.png"));
    }

    // Keys: no shortcut runs, and the drawer does not open for a second action.
    workspace.press(Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier);
    // These presses would collapse the left pane and open the drawer on an idle screen; the end of
    // the test and runDrawerTile() show that both work there.
    workspace.press(Qt::Key_U, Qt::ControlModifier);
    EXPECT_FALSE(app.controller().isDesktopLeftPaneCollapsed());
    EXPECT_FALSE(app.screen().overlays().drawer().isOpen());
    // Focus is off every editor, so typing lands nowhere.
    QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : app.window()->focusWidget();
    // QApplication::focusWidget() is null while the window is not active, hence the fallback to
    // the window's own focus widget. Either way the overlay itself must be the one.
    EXPECT_EQ(focus, &progress);
    // Clicks: the pane's toggle handle under the overlay does not react.
    auto* handle = app.screen().findChild<QWidget*>("workspaceDesktopLeftPaneToggleHandle");
    ASSERT_NE(handle, nullptr);
    // The click goes to the native window at this point, so Qt chooses the widget that gets it.
    // Sent straight to the handle it would pass the overlay by and prove nothing.
    const QPoint onHandle = handle->mapTo(app.window(), handle->rect().center());
    QTest::mouseClick(app.window()->windowHandle(), Qt::LeftButton, {}, onHandle);
    EXPECT_FALSE(app.controller().isDesktopLeftPaneCollapsed());

    release->open();
    // With the queue free the import runs, finds that the archive is no zip and fails, which ends
    // the block.
    ASSERT_TRUE(toastStartsWith(QStringLiteral("Unable to import backup: "))) << ShownWorkspace::toast().toStdString();
    runToCompletion(std::move(holding));
    EXPECT_FALSE(progress.isBlocking());
    // The same click and key work again.
    QTest::mouseClick(app.window()->windowHandle(), Qt::LeftButton, {}, onHandle);
    // The click collapses the pane and the key below expands it again, so the two checks expect
    // opposite values.
    EXPECT_TRUE(app.controller().isDesktopLeftPaneCollapsed()) << "the pointer works again";
    workspace.press(Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(app.controller().isDesktopLeftPaneCollapsed()) << "the keyboard works again";
}

} // namespace
} // namespace quillory
