/*
 * Checks how backup and import end when something around them goes wrong: the widget that started
 * the import is destroyed halfway, or the file chooser fails. Both tests run a real workspace, a
 * chooser whose path or failure is set through the fixture, and a reload callback that counts its
 * calls. The first holds the library's operation queue closed with a gate, so the import is still
 * unfinished when its screen is deleted. Toasts go through one shared controller, which has to be
 * emptied between tests.
 */
#include "app/fake_backup_location_chooser.h"
#include "app/quillory_app.h"
#include "app/quillory_app_shell.h"
#include "app/shown_workspace.h"
#include "app/storage_scope.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/backup/app_data_backup_service.h"
#include "application/services/sync/library_operation_coordinator.h"
#include "core/utils/async_gate.h"
#include "presentation/workspace/data/workspace_data_actions.h"
#include "support/run_to_completion.h"

#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::FakeBackupLocationChooser;
using testing::runToCompletion;
using testing::ShownWorkspace;

// Answers yes at once, without a dialog, so an import goes ahead with no user present.
QCoro::Task<bool> yes(QWidget*)
{
    co_return true;
}

class WorkspaceDataActionsTest : public ::testing::Test {
protected:
    // The toast controller outlives a test, so a message left in it would be read by the next one.
    void TearDown() override { AppToastController::instance().clear(); }

    QTemporaryDir folder;
    FakeBackupLocationChooser chooser;
};

TEST_F(WorkspaceDataActionsTest, AnImportThatClosedTheLibraryReloadsItEvenWhenTheScreenHasGone)
{
    ShownWorkspace workspace(1200);
    ASSERT_NE(workspace.app, nullptr);
    WorkspaceScopedApp* before = workspace.app;
    StorageScope& storage = before->workspace().storage();
    const AppDataBackupResult backup = runToCompletion(storage.backups().createBackupInDirectory(folder.path()));

    const std::shared_ptr<AsyncGate> release = AsyncGate::create();
    // Occupies the operation queue until the gate opens. Without it the import could finish before
    // the screen is deleted.
    QCoro::Task<> holding = storage.libraryOperations().enqueue(
        [release](LibraryOperationContext) -> QCoro::Task<> { co_await release->wait(); });
    int reloads = 0;
    auto* screen = new QWidget;
    chooser.path = backup.archivePath;
    // Deleting the screen also deletes the actions, so they are held by a QPointer that turns null
    // instead of dangling.
    QPointer<WorkspaceDataActions> actions = new WorkspaceDataActions(
        storage.backups(), chooser,
        [&] {
            ++reloads;
            workspace.running.app->shell().reloadLocalData();
        },
        *screen, &yes);
    QCoro::Task<> importing = actions->importBackup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return actions->progressMessage() == "Importing data..."; }, 5000));

    delete screen;
    EXPECT_TRUE(actions.isNull());
    release->open();
    runToCompletion(std::move(holding));
    runToCompletion(std::move(importing));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reloads == 1; }, 5000));
    EXPECT_EQ(ShownWorkspace::toast(), QString()) << "the toast needs the screen";
    // The old workspace is compared by address only; after the reload neither it nor the storage
    // reference taken from it may be used.
    WorkspaceScopedApp* after = workspace.current();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
}

TEST_F(WorkspaceDataActionsTest, AChooserThatFailsIsToldOnlyForTheImport)
{
    ShownWorkspace workspace(1200);
    ASSERT_NE(workspace.app, nullptr);
    chooser.failure = QStringLiteral("This platform offers no file chooser.");
    QWidget screen;
    int reloads = 0;
    WorkspaceDataActions actions(
        workspace.app->workspace().storage().backups(), chooser, [&] { ++reloads; }, screen, &yes);

    // The backup comes first: its silence could not be seen once the import had put up a toast.
    runToCompletion(actions.backupData());
    EXPECT_EQ(ShownWorkspace::toast(), QString());
    runToCompletion(actions.importBackup());
    EXPECT_EQ(ShownWorkspace::toast(), "Unable to choose backup file: This platform offers no file chooser.");
    EXPECT_EQ(actions.progressMessage(), std::nullopt);
    EXPECT_EQ(reloads, 0);
}

} // namespace
} // namespace quillory
