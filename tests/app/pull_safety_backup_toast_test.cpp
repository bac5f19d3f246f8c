/*
 * Drives one sync scenario from end to end against a loopback server: a registered account signs
 * in, 60 tasks are created and synced, the server deletes everything, and the next sync brings
 * those deletions back. Two results are then held against each other, the single zip in the safety
 * backup directory and the toast whose message must end with that zip's name. The order of the
 * three syncs carries the scenario, since each one settles the state that the next builds on.
 */
#include "app/storage_scope.h"
#include "app/synced_window.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "presentation/toast/app_toast_controller.h"
#include "support/loopback_sync_server.h"
#include "support/run_to_completion.h"
#include "support/sync_account_page_user.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// "Sync now" pulls a page deleting every task of the library: the deletes are applied after a
// safety backup, and the user is told where it lies, also after the sync's own outcome has shown.
TEST(PullSafetyBackupToastTest, APullDeletingTheLibraryTellsWhereItsSafetyBackupLies)
{
    const QString email = QStringLiteral("deleted-everywhere@example.com");
    const QString password = QStringLiteral("correct horse");
    testing::LoopbackSyncServer server;
    const QString accountId = testing::SyncAccountPageUser::registerVerified(server, email, password);
    testing::SyncedWindow window(server, QStringLiteral("safety"));
    ASSERT_NE(window.workspace, nullptr);
    window.signIn(email, password);
    ASSERT_TRUE(window.syncNow());
    constexpr int tasks = 60;
    for (int task = 0; task < tasks; ++task) {
        testing::runToCompletion(window.editor().tasks().createConversationWithoutSelection(3));
    }
    // Has to come before the server's deletion, so that the account holds the new tasks when
    // everything in it is deleted.
    ASSERT_TRUE(window.syncNow());

    server.deleteEverything(accountId);
    ASSERT_TRUE(window.syncNow());

    const QDir backups(window.storage().layout().safetyBackupsDirectoryPath());
    const QStringList archives = backups.entryList({QStringLiteral("*.zip")}, QDir::Files);
    // Asserted, not just expected: the predicate below calls `archives.front()`, which needs a
    // non-empty list.
    ASSERT_EQ(archives.size(), 1);
    // Reads the current toast afresh on each poll, because other toasts may be shown first. The
    // text spells out 60 twice, so it has to change together with `tasks`.
    const auto toldOfTheBackup = [&] {
        const std::optional<AppToastEntry>& toast = AppToastController::instance().current();
        return toast && toast->message.startsWith(QStringLiteral("Sync is removing 60 of your 60 tasks and prompts")) &&
               toast->message.endsWith(archives.front());
    };
    EXPECT_TRUE(QTest::qWaitFor(toldOfTheBackup, 15000));
    // The controller is shared by the whole process; a toast left in it would still be current
    // when a later test starts.
    AppToastController::instance().clear();
    QTest::qWait(300);
}

} // namespace
} // namespace quillory
