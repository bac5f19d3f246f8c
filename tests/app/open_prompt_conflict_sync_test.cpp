#include "app/synced_window.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "application/services/editor/prompt_session.h"
#include "presentation/toast/app_toast_controller.h"
#include "presentation/workspace/composer/composer_text_editor.h"
#include "support/loopback_sync_server.h"
#include "support/run_to_completion.h"
#include "support/sync_account_page_user.h"

#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;

const QString kTwoDevicesEmail = QStringLiteral("two-devices@example.com");
const QString kTwoDevicesPassword = QStringLiteral("correct horse");

class OpenPromptConflictSyncTest : public ::testing::Test {
protected:
    OpenPromptConflictSyncTest()
    {
        testing::SyncAccountPageUser::registerVerified(server_, kTwoDevicesEmail, kTwoDevicesPassword);
    }
    ~OpenPromptConflictSyncTest() override
    {
        AppToastController::instance().clear();
        QTest::qWait(300);
    }

    // The prompt's text in the account's cloud library.
    QString serverDraft(const QString& dialogId) const
    {
        const testing::LoopbackSyncLibrary* library =
            server_.library(server_.accounts().accountByEmail(kTwoDevicesEmail)->accountId);
        if (library == nullptr) {
            return {};
        }
        const auto found = library->active().entities.constFind(QStringLiteral("dialog:") + dialogId);
        return found == library->active().entities.cend()
                   ? QString()
                   : QString::fromStdString(found->snapshot.value("draftText", std::string()));
    }

    testing::LoopbackSyncServer server_;
};

// The same prompt edited on two libraries before they sync: the second to sync keeps its edit as a
// conflict copy, its open composer shows the version that won, and its next keystroke edits that
// version instead of writing its own edit over it.
TEST_F(OpenPromptConflictSyncTest, TheOpenPromptShowsTheVersionThatWonAndTheNextKeystrokeKeepsIt)
{
    testing::SyncedWindow laptop(server_, QStringLiteral("laptop"));
    ASSERT_NE(laptop.workspace, nullptr);
    laptop.signIn(kTwoDevicesEmail, kTwoDevicesPassword);
    ASSERT_TRUE(laptop.syncNow());
    const QString task = runToCompletion(laptop.editor().tasks().createConversationWithoutSelection(3));
    ASSERT_TRUE(laptop.openTask(task));
    ASSERT_TRUE(laptop.typeAtEnd(QStringLiteral("Plan the release")));
    const QString prompt = laptop.session().context()->dialogId;
    ASSERT_TRUE(laptop.syncNow());
    ASSERT_EQ(serverDraft(prompt), QStringLiteral("Plan the release"));

    testing::SyncedWindow desktop(server_, QStringLiteral("desktop"));
    ASSERT_NE(desktop.workspace, nullptr);
    desktop.signIn(kTwoDevicesEmail, kTwoDevicesPassword);
    ASSERT_TRUE(desktop.syncNow());
    ASSERT_TRUE(desktop.openTask(task));
    ASSERT_EQ(desktop.session().context()->dialogId, prompt);

    // Both edit the prompt; the laptop syncs first.
    ASSERT_TRUE(laptop.typeAtEnd(QStringLiteral(" EDIT-A")));
    ASSERT_TRUE(desktop.typeAtEnd(QStringLiteral(" EDIT-B")));
    ASSERT_TRUE(laptop.syncNow());
    ASSERT_TRUE(desktop.syncNow());

    // The desktop keeps its edit as a conflict copy; its composer shows the laptop's edit.
    const QString copyPrompt =
        desktop.text(QStringLiteral("SELECT d.id FROM dialogs d JOIN conversations c ON c.id = d.conversation_id "
                                    "WHERE c.conflict_origin_conversation_id = ?"),
                     task);
    ASSERT_FALSE(copyPrompt.isEmpty());
    EXPECT_EQ(desktop.running.storedText(copyPrompt), QStringLiteral("Plan the release EDIT-B"));
    EXPECT_EQ(desktop.running.storedText(prompt), QStringLiteral("Plan the release EDIT-A"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return desktop.composer()->toPlainText() == QStringLiteral("Plan the release EDIT-A"); }, 10000));
    EXPECT_FALSE(desktop.session().context()->hasUnsavedChanges);

    // One more keystroke edits the version that won, and that is what both libraries end with.
    ASSERT_TRUE(desktop.typeAtEnd(QStringLiteral("!")));
    ASSERT_TRUE(desktop.syncNow());
    EXPECT_EQ(serverDraft(prompt), QStringLiteral("Plan the release EDIT-A!"));
    EXPECT_EQ(serverDraft(copyPrompt), QStringLiteral("Plan the release EDIT-B"));
    ASSERT_TRUE(laptop.syncNow());
    EXPECT_EQ(laptop.running.storedText(prompt), QStringLiteral("Plan the release EDIT-A!"));
    EXPECT_EQ(laptop.running.storedText(copyPrompt), QStringLiteral("Plan the release EDIT-B"));

    // What search holds of each prompt is its text, on both libraries.
    for (testing::SyncedWindow* window : {&laptop, &desktop}) {
        for (const QString& id : {prompt, copyPrompt}) {
            const std::optional<QString> draft = window->running.storedText(id);
            EXPECT_EQ(window->text(QStringLiteral("SELECT plain_text_search_body FROM dialogs WHERE id = ?"), id),
                      draft.value_or(QString()));
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return window->text(QStringLiteral("SELECT body FROM dialog_fts WHERE dialog_id = ?"), id) ==
                           draft.value_or(QString());
                },
                5000))
                << id.toStdString();
        }
    }
}

} // namespace
} // namespace quillory
