#include "editor_service_fixture.h"

#include "application/services/sync/canonical_sync_snapshot_applier.h"
#include "support/pulled_change_application.h"

#include <nlohmann/json.hpp>

namespace quillory::testing {
namespace {

using Json = nlohmann::ordered_json;

// The open prompt's row written by a pull, as another device's change arrives: through the
// applier the pull uses, in a transaction of its own.
class OpenPromptOutsideWritesTest : public EditorServiceTest {
protected:
    OpenPromptOutsideWritesTest()
    {
        task_ = createTask();
        prompt_ = insertPrompt(task_, QStringLiteral("written here"));
        runToCompletion(editor().selectConversation(ConversationId(task_), DialogId(prompt_)));
        settle();
    }

    SyncPullChange remotePrompt(const QString& text, qint64 rowVersion) const
    {
        SyncPullChange change;
        change.commitId = rowVersion;
        change.entityType = SyncEntityType::dialog;
        change.rawEntityType = QStringLiteral("dialog");
        change.entityId = prompt_;
        change.operation = QStringLiteral("update");
        change.rowVersion = rowVersion;
        change.originClientDeviceId = QStringLiteral("device-other");
        change.snapshot = Json{{"conversationId", task_.toStdString()},
                               {"draftText", text.toStdString()},
                               {"status", "OPEN"},
                               {"sortOrder", 1},
                               {"createdAt", 1000},
                               {"updatedAt", 2000 + rowVersion}};
        return change;
    }

    QCoro::Task<SyncPullApplyDisposition> pull(SyncPullChange change)
    {
        return applyPulledChange(applier_, QStringLiteral("account-1"), std::move(change),
                                 QStringLiteral("device-this"), QStringLiteral("This Mac"));
    }

    QString composerText() { return editor().session().composer().text(); }
    // The pulled change's watch result, then the editor's reading of the prompt it starts.
    void settleFollowUp()
    {
        settle();
        settle();
    }
    QString stored(const char* column)
    {
        return library_.text(QStringLiteral("SELECT %1 FROM dialogs WHERE id = ?").arg(QLatin1String(column)),
                             {prompt_});
    }

    QString task_;
    QString prompt_;
    CanonicalSyncSnapshotApplier applier_{library_.database(), ids_, library_.clock(), storage_.deletePurge()};
};

TEST_F(OpenPromptOutsideWritesTest, APulledChangeReachesTheComposerAndTheNextKeystrokeEditsIt)
{
    EXPECT_EQ(runToCompletion(pull(remotePrompt(QStringLiteral("written elsewhere"), 2))),
              SyncPullApplyDisposition::applied);
    settleFollowUp();

    EXPECT_EQ(composerText(), QStringLiteral("written elsewhere"));
    ASSERT_TRUE(editor().session().context());
    EXPECT_FALSE(editor().session().context()->hasUnsavedChanges);
    EXPECT_EQ(editor().session().knownStoredDraft()->snapshot().text, QStringLiteral("written elsewhere"));

    type(QStringLiteral("written elsewhere!"));
    advance(EditorAutosave::kDelayMs);
    EXPECT_EQ(stored("draft_text"), QStringLiteral("written elsewhere!"));
    EXPECT_EQ(stored("plain_text_search_body"), QStringLiteral("written elsewhere!"));
    advance(CheckpointAndIndexRefreshScheduler::kDelayMs);
    EXPECT_EQ(indexedBody(prompt_), QStringLiteral("written elsewhere!"));

    // What the composer held before the pull is one undo step back.
    editor().session().undoComposer();
    editor().session().undoComposer();
    EXPECT_EQ(composerText(), QStringLiteral("written here"));
}

// A second change written elsewhere while the editor is still taking the first is judged under the
// same known text as the first, and reaches the composer too.
TEST_F(OpenPromptOutsideWritesTest, ASecondPulledChangeWhileTheFirstIsBeingTakenReachesTheComposer)
{
    runToCompletion(pull(remotePrompt(QStringLiteral("first elsewhere"), 2)));
    // The first change's verdict is in and its follow-up reads the row.
    settle();
    runToCompletion(pull(remotePrompt(QStringLiteral("second elsewhere"), 3)));
    settleFollowUp();
    settleFollowUp();
    EXPECT_EQ(composerText(), QStringLiteral("second elsewhere"));
    EXPECT_EQ(stored("draft_text"), QStringLiteral("second elsewhere"));
}

// Typing the autosave had not written when the pull arrived is not written over the pulled text;
// it stays in the composer's history.
TEST_F(OpenPromptOutsideWritesTest, TypingNotYetWrittenWhenAPullArrivesStaysOneUndoBack)
{
    type(QStringLiteral("written here, and more"));
    QCoro::Task<SyncPullApplyDisposition> pulling = pull(remotePrompt(QStringLiteral("written elsewhere"), 2));
    advance(EditorAutosave::kDelayMs);
    EXPECT_EQ(runToCompletion(std::move(pulling)), SyncPullApplyDisposition::applied);
    settleFollowUp();
    advance(EditorAutosave::kDelayMs);

    EXPECT_EQ(stored("draft_text"), QStringLiteral("written elsewhere"));
    EXPECT_EQ(composerText(), QStringLiteral("written elsewhere"));
    editor().session().undoComposer();
    EXPECT_EQ(composerText(), QStringLiteral("written here, and more"));
}

// The editor's own writes are judged on the database worker, usually before the editor has heard
// back from them: none of them is taken for a write made elsewhere, which would open the prompt
// again and put an undo step of its own into the history.
TEST_F(OpenPromptOutsideWritesTest, TheEditorsOwnAutosavesAreNeverTakenForWritesMadeElsewhere)
{
    int reopened = 0;
    QObject::connect(&editor().session(), &PromptSession::opened, [&reopened] { ++reopened; });
    for (const QString& text :
         {QStringLiteral("written here!"), QStringLiteral("written here!!"), QStringLiteral("written")}) {
        type(text);
        advance(EditorAutosave::kDelayMs);
        settleFollowUp();
        EXPECT_EQ(stored("draft_text"), text);
        EXPECT_EQ(composerText(), text);
    }
    EXPECT_EQ(reopened, 0);
}

// A change pulled right behind an autosave's write, before the editor has heard back from that
// write, is judged against the text the write put there: the composer takes it, and what it held
// stays one undo step back.
TEST_F(OpenPromptOutsideWritesTest, AChangePulledRightBehindAnAutosaveReachesTheComposer)
{
    type(QStringLiteral("written here, and more"));
    QCoro::Task<> writing = editor().autosave().flush();
    QCoro::Task<SyncPullApplyDisposition> pulling = pull(remotePrompt(QStringLiteral("written elsewhere"), 2));
    runToCompletion(std::move(writing));
    EXPECT_EQ(runToCompletion(std::move(pulling)), SyncPullApplyDisposition::applied);
    settleFollowUp();

    EXPECT_EQ(stored("draft_text"), QStringLiteral("written elsewhere"));
    EXPECT_EQ(composerText(), QStringLiteral("written elsewhere"));
    EXPECT_EQ(editor().session().knownStoredDraft()->snapshot().text, QStringLiteral("written elsewhere"));
    editor().session().undoComposer();
    EXPECT_EQ(composerText(), QStringLiteral("written here, and more"));
}

TEST_F(OpenPromptOutsideWritesTest, APromptDeletedElsewhereClosesAndTypingGoesToAnotherPrompt)
{
    SyncPullChange tombstone = remotePrompt(QString(), 2);
    tombstone.operation = QStringLiteral("deleteEntity");
    tombstone.deletedAt = 3000;
    tombstone.snapshot = Json::object();
    EXPECT_EQ(runToCompletion(pull(tombstone)), SyncPullApplyDisposition::applied);
    settleFollowUp();
    settle();

    ASSERT_TRUE(editor().session().context());
    EXPECT_NE(openDialogId(), prompt_);
    EXPECT_EQ(editor().session().selectedConversationId(), task_);
    type(QStringLiteral("a new prompt"));
    advance(EditorAutosave::kDelayMs);
    EXPECT_FALSE(prompt(prompt_).has_value()) << "the deleted prompt came back";
}

} // namespace
} // namespace quillory::testing
