/*
 * Drives the editor with a clock the tests move by hand and checks what typing leaves in the
 * database. Typed text passes through two delays: after a pause of 400 ms the prompt's row is
 * written, and 2000 ms after that write the change is recorded as a pending mutation and the index
 * catches up. Tests on this path therefore type, advance by 400, look at the row, advance by 2000
 * and look at the mutations. Others cover emptied prompts, reopening stamps, a task's move to the
 * top and failed writes.
 */
#include "editor_service_fixture.h"

#include "application/services/editor/conversation_derived_state_run.h"

#include "infrastructure/repositories/sync/entity_sync_meta_repository.h"

#include <nlohmann/json.hpp>

namespace quillory::testing {
namespace {

using Json = nlohmann::ordered_json;

// Returns the field names in the order they were written, which the ordered JSON type keeps; the
// default one would sort them, and the exact lists expected below would not match. Text that does
// not parse throws, which fails the test.
std::vector<std::string> keysOf(const QString& changedFieldsJson)
{
    const Json fields = Json::parse(changedFieldsJson.toStdString());
    std::vector<std::string> keys;
    for (const auto& item : fields.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

using AutosaveTest = EditorServiceTest;

TEST_F(AutosaveTest, TypingIntoANewTaskWritesAfterThePauseAndRecordsTheCreateTwoSecondsLater)
{
    const QString task = createTask();
    const std::vector<PendingMutation> taskMutations = library_.mutationsFor(task);
    // Held for later: the prompt's own create must name this mutation as its dependency.
    ASSERT_EQ(taskMutations.size(), 1u);
    // A finished prompt already in the task: the new one goes after it, and a "DONE" prompt is
    // not opened on selection.
    insertPrompt(task, QStringLiteral("older"), QStringLiteral("DONE"), 4);
    runToCompletion(editor().selectConversation(ConversationId(task)));
    ASSERT_FALSE(editor().session().context()->isPersisted);
    // The draft has an id before it has a row, so the same id can be used to watch the row appear.
    const QString draftId = openDialogId();

    type(QStringLiteral("a"));
    // 300 ms is short of the pause; the next 100 complete it at 400.
    advance(300);
    EXPECT_FALSE(prompt(draftId).has_value());

    advance(100);
    const std::optional<Dialog> row = prompt(draftId);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->status, QStringLiteral("OPEN"));
    EXPECT_EQ(row->draftText, QStringLiteral("a"));
    // One past the 4 of the finished prompt.
    EXPECT_EQ(row->sortOrder, 5);
    EXPECT_EQ(row->conversationId, task);
    EXPECT_TRUE(editor().session().context()->isPersisted);
    EXPECT_FALSE(editor().session().context()->hasUnsavedChanges);
    EXPECT_TRUE(library_.mutationsFor(draftId).empty());

    // The second delay is measured from the write: after 1999 ms nothing is recorded, and one more
    // brings the mutation.
    advance(1999);
    EXPECT_TRUE(library_.mutationsFor(draftId).empty());
    advance(1);
    const std::vector<PendingMutation> mutations = library_.mutationsFor(draftId);
    ASSERT_EQ(mutations.size(), 1u);
    EXPECT_EQ(mutations[0].operation, PendingMutationOperation::create);
    EXPECT_EQ(mutations[0].entityType, SyncEntityType::dialog);
    EXPECT_EQ(mutations[0].dependencyMutationId, taskMutations[0].clientMutationId);
    EXPECT_EQ(keysOf(mutations[0].changedFieldsJson),
              (std::vector<std::string>{"conversationId", "status", "draftText", "sortOrder", "createdAt", "updatedAt",
                                        "completedAt", "reopenedAt"}));
    const Json fields = Json::parse(mutations[0].changedFieldsJson.toStdString());
    EXPECT_EQ(fields["draftText"], "a");
    EXPECT_EQ(fields["sortOrder"], 5);
    // The key is present with a null value rather than left out, as the key list above also shows.
    EXPECT_TRUE(fields["completedAt"].is_null());
    EXPECT_EQ(indexedBody(draftId), QStringLiteral("a"));
}

TEST_F(AutosaveTest, WithoutASyncPushAddressNoPromptMutationIsRecordedButTheIndexFollows)
{
    startEditor(QString());
    EXPECT_FALSE(editor().checkpointsAndIndexRefresh().checkpointsEnabled());
    const QString task = createTask();
    runToCompletion(editor().selectConversation(ConversationId(task)));
    const QString draftId = openDialogId();

    type(QStringLiteral("a"));
    advance(400);
    type(QStringLiteral("ab"));
    advance(400);
    EXPECT_EQ(prompt(draftId)->draftText, QStringLiteral("ab"));
    // After 800 ms the row already holds "ab" while the index still has the text of the first
    // write; it catches up within the next 2000 ms.
    EXPECT_EQ(indexedBody(draftId), QStringLiteral("a"));

    advance(2000);
    EXPECT_EQ(indexedBody(draftId), QStringLiteral("ab"));
    EXPECT_TRUE(library_.mutationsFor(draftId).empty());
}

TEST_F(AutosaveTest, AStoredPromptsUpdateLeavesOutWhatItsPendingMutationCarries)
{
    const QString task = createTask();
    runToCompletion(editor().selectConversation(ConversationId(task)));
    const QString draftId = openDialogId();
    type(QStringLiteral("first"));
    // The first step ends the typing pause and writes the row, the second records the mutation.
    advance(400);
    advance(2000);
    ASSERT_EQ(library_.mutationsFor(draftId).size(), 1u);

    // The never-pushed create takes the new text in; nothing new is queued.
    type(QStringLiteral("second"));
    advance(400);
    advance(2000);
    std::vector<PendingMutation> mutations = library_.mutationsFor(draftId);
    ASSERT_EQ(mutations.size(), 1u);
    EXPECT_EQ(Json::parse(mutations[0].changedFieldsJson.toStdString())["draftText"], "second");

    // Once the server knows the prompt, a change becomes an update of its own.
    library_.markSynced(QStringLiteral("dialog"), draftId);
    type(QStringLiteral("third"));
    advance(400);
    advance(2000);
    mutations = library_.mutationsFor(draftId);
    // The create is gone from the list, so the single entry is the new update. It carries the text
    // and three time fields, without the task, status, sort order or creation time that a create
    // has.
    ASSERT_EQ(mutations.size(), 1u);
    EXPECT_EQ(mutations[0].operation, PendingMutationOperation::update);
    EXPECT_EQ(keysOf(mutations[0].changedFieldsJson),
              (std::vector<std::string>{"draftText", "updatedAt", "completedAt", "reopenedAt"}));
}

TEST_F(AutosaveTest, OnlySpacesAndLineBreaksInANewDraftWriteNothing)
{
    const QString task = createTask();
    runToCompletion(editor().selectConversation(ConversationId(task)));
    const QString draftId = openDialogId();

    type(QStringLiteral("  \n \r\n\t"));
    // Typing blanks still counts as an unsaved change; the autosave later clears the flag without
    // storing anything.
    EXPECT_TRUE(editor().session().context()->hasUnsavedChanges);
    advance(400);
    advance(2000);

    EXPECT_FALSE(prompt(draftId).has_value());
    EXPECT_FALSE(editor().session().context()->isPersisted);
    EXPECT_FALSE(editor().session().context()->hasUnsavedChanges);
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM dialogs")), 0);
}

TEST_F(AutosaveTest, EditingADonePromptStampsItsReopeningOnlyWhenTheTextReallyChanged)
{
    const QString task = createTask();
    const QString done = insertPrompt(task, QStringLiteral("fix   the bug"), QStringLiteral("DONE"));
    runToCompletion(editor().openDialogForEditing(DialogId(done)));
    ASSERT_EQ(editor().session().context()->mode, EditorMode::editExistingDialog);

    // Apart from white space this is the stored text: both read "fix the bug" once runs of blanks
    // are collapsed and the ends trimmed, so no reopening is stamped.
    type(QStringLiteral(" fix the\nbug "));
    advance(400);
    EXPECT_EQ(prompt(done)->reopenedAt, std::nullopt);

    type(QStringLiteral("fix the bug again"));
    advance(400);
    // The clock stands exactly where the 400 ms pause ended, so the current time is the time of
    // the write. The status stays "DONE" although the reopening is stamped.
    EXPECT_EQ(prompt(done)->reopenedAt, clock().nowMs());
    EXPECT_EQ(prompt(done)->status, QStringLiteral("DONE"));
}

TEST_F(AutosaveTest, TheFirstAutosaveAfterSelectionBumpsTheTaskOnceWhenEnabled)
{
    const QString task = createTask();
    const QString stored = insertPrompt(task, QStringLiteral("text"));
    // Switched on before the task is selected, so that the first autosave after the selection
    // finds it enabled.
    editor().autosaveActivity().setBumpAutosaveActivity(true);
    runToCompletion(editor().selectConversation(ConversationId(task)));

    type(QStringLiteral("text more"));
    advance(400);
    const qint64 firstWrite = clock().nowMs();
    const auto lastActivity = [&] {
        return library_.scalar(QStringLiteral("SELECT last_activity_at FROM conversations WHERE id = ?"), {task});
    };
    EXPECT_EQ(lastActivity(), firstWrite + 1);
    ASSERT_TRUE(editor().autosaveActivity().revealSignal().has_value());
    // The signal carries the same time that was stored on the task, one past the write.
    EXPECT_EQ(*editor().autosaveActivity().revealSignal(),
              (ConversationRevealSignal{1, task, ConversationRevealReason::autosaveActivityBump, firstWrite + 1}));

    type(QStringLiteral("text more and more"));
    advance(400);
    // The second autosave stores its text but changes neither the activity time nor the sequence
    // number.
    EXPECT_EQ(lastActivity(), firstWrite + 1);
    EXPECT_EQ(editor().autosaveActivity().revealSignal()->sequence, 1);
    EXPECT_EQ(prompt(stored)->draftText, QStringLiteral("text more and more"));
}

// The emptied-prompt rule: a prompt nothing of which reached the server goes, with its outbox and
// sync metadata; a prompt the server holds keeps its row, emptied, and the emptying is sent.
TEST_F(AutosaveTest, AnEmptiedPromptNeverSyncedIsRemovedWithItsSyncRecords)
{
    const QString task = createTask();
    runToCompletion(editor().selectConversation(ConversationId(task)));
    const QString draftId = openDialogId();
    type(QStringLiteral("a"));
    advance(400);
    advance(2000);
    // Makes sure there is a mutation and a sync record to remove; otherwise the checks after the
    // emptying would pass for nothing.
    ASSERT_EQ(library_.mutationsFor(draftId).size(), 1u);
    ASSERT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM entity_sync_meta WHERE entity_id = ?"), {draftId}),
              1);

    type(QString());
    advance(400);

    EXPECT_FALSE(prompt(draftId).has_value());
    EXPECT_TRUE(library_.mutationsFor(draftId).empty());
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM entity_sync_meta WHERE entity_id = ?"), {draftId}),
              0);
    EXPECT_EQ(indexedBody(draftId), std::nullopt);
    // The row is gone, but the editor stays on the same prompt, which is an unstored draft again.
    EXPECT_EQ(openDialogId(), draftId);
    EXPECT_FALSE(editor().session().context()->isPersisted);
    // Both delays pass once more to show that no late checkpoint records the removed prompt.
    advance(400);
    advance(2000);
    EXPECT_TRUE(library_.mutationsFor(draftId).empty());

    // Typing again brings the prompt back under the same id.
    type(QStringLiteral("b"));
    advance(400);
    EXPECT_EQ(prompt(draftId)->draftText, QStringLiteral("b"));
}

TEST_F(AutosaveTest, AnEmptiedPromptTheServerKnowsIsKeptAndItsEmptyingRecorded)
{
    const QString task = createTask();
    library_.markSynced(QStringLiteral("conversation"), task);
    const QString known = insertPrompt(task, QStringLiteral("on the server"));
    // This mark sets the case apart from the one above: the server holds the prompt, so its row
    // must stay.
    library_.markSynced(QStringLiteral("dialog"), known);
    runToCompletion(editor().openDialogForEditing(DialogId(known)));

    type(QStringLiteral(" \n"));
    advance(400);
    ASSERT_TRUE(prompt(known).has_value());
    // Blank text is stored and recorded as typed, not shortened to an empty string.
    EXPECT_EQ(prompt(known)->draftText, QStringLiteral(" \n"));
    EXPECT_TRUE(editor().session().context()->isPersisted);

    advance(2000);
    const std::vector<PendingMutation> mutations = library_.mutationsFor(known);
    ASSERT_EQ(mutations.size(), 1u);
    EXPECT_EQ(mutations[0].operation, PendingMutationOperation::update);
    EXPECT_EQ(Json::parse(mutations[0].changedFieldsJson.toStdString())["draftText"], " \n");
}

TEST_F(AutosaveTest, ATaskMovesToTheTopOnlyWhenItsStatusTurnsOpenOrExecuting)
{
    struct Case {
        std::optional<QString> previous;
        std::optional<QString> next;
        bool moves;
    };
    // What counts is entering "OPEN" or "EXECUTING" from a different status or from none. "OPEN"
    // to "EXECUTING" moves the task, "OPEN" to "OPEN" does not, and neither does a change to
    // another status or to none.
    const std::vector<Case> cases = {
        {QStringLiteral("DONE"), QStringLiteral("OPEN"), true},
        {QStringLiteral("OPEN"), QStringLiteral("EXECUTING"), true},
        {std::nullopt, QStringLiteral("OPEN"), true},
        {QStringLiteral("OPEN"), QStringLiteral("OPEN"), false},
        {QStringLiteral("OPEN"), QStringLiteral("DONE"), false},
        {QStringLiteral("EXECUTING"), QStringLiteral("REJECTED"), false},
        {QStringLiteral("OPEN"), QStringLiteral("DRAFT"), false},
        {QStringLiteral("OPEN"), std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConversationDerivedStateRun::shouldMoveConversationToTop(c.previous, c.next), c.moves)
            << c.previous.value_or("none").toStdString() << " -> " << c.next.value_or("none").toStdString();
    }
}

TEST_F(AutosaveTest, MovingATaskToTheTopPassesEvenAnActivityInTheFuture)
{
    const QString task = createTask();
    const QString other = createTask();
    insertPrompt(task, QStringLiteral("open prompt"));
    const auto setActivity = [&](const QString& id, qint64 at) {
        library_.write<void>([id, at](WriteContext& context) {
            context.connection().execute(QStringLiteral("UPDATE conversations SET last_activity_at = ? WHERE id = ?"),
                                         {at, id});
        });
    };
    const auto activityOf = [&](const QString& id) {
        return library_.scalar(QStringLiteral("SELECT last_activity_at FROM conversations WHERE id = ?"), {id});
    };
    auto run = std::make_shared<ConversationDerivedStateRun>(library_.database(), repositories().conversations,
                                                             repositories().dialogs, ids_, clock());
    ConversationDerivedStateOptions reopened;
    reopened.deriveStatusFromDialogs = true;
    // Gives the earlier status: the open prompt makes the derived status "OPEN", and "DONE" to
    // "OPEN" is a change that moves the task.
    reopened.moveConversationToTopOnStatusTransitionFrom = QStringLiteral("DONE");
    // Far behind the clock; neither result below is 5, so the move does not simply take the given
    // time.
    reopened.activityTimestamp = 5;

    const qint64 future = clock().nowMs() + 60'000;
    // Another task one minute ahead would stay on top if the current time were used, so the moved
    // task gets that activity plus one.
    setActivity(other, future);
    runToCompletion(run->run<void>(
        task, [](WriteContext&) {}, reopened));
    EXPECT_EQ(activityOf(task), future + 1);

    // With the other task at 1, the current time is high enough and is used as it is. The moved
    // task is reset too, because the first run left it at future + 1.
    setActivity(other, 1);
    setActivity(task, 1);
    runToCompletion(run->run<void>(
        task, [](WriteContext&) {}, reopened));
    EXPECT_EQ(activityOf(task), clock().nowMs());
}

} // namespace
} // namespace quillory::testing

namespace quillory::testing {
namespace {

TEST_F(EditorServiceTest, TheLastSaveOutcomeTellsAFailedWriteFromARealSave)
{
    const QString task = createTask();
    // Stored before the trigger exists, so the autosaves below are updates, the kind of write the
    // trigger refuses.
    insertPrompt(task, QStringLiteral("stored"));
    runToCompletion(editor().selectConversation(ConversationId(task)));
    int finished = 0;
    // Counts finished attempts, failed ones included.
    QObject::connect(&editor().autosave().saveStatus(), &EditorSaveStatus::finished, [&finished] { ++finished; });
    // A disk that refuses every write of a prompt.
    library_.write<int>([](WriteContext& context) {
        context.connection().executeScript(QStringLiteral("CREATE TRIGGER refuse_dialog_writes BEFORE UPDATE ON "
                                                          "dialogs BEGIN SELECT RAISE(ABORT, 'disk is full'); END;"));
        return 0;
    });

    type(QStringLiteral("stored and edited"));
    advance(400);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(editor().autosave().saveStatus().lastOutcome(), EditorSaveStatus::Outcome::failed);
    EXPECT_TRUE(editor().autosave().saveStatus().lastError().contains(QStringLiteral("disk is full")));
    // The failed text stays marked as unwritten, so it is not taken for stored.
    EXPECT_TRUE(editor().session().hasUnwrittenText());

    library_.write<int>([](WriteContext& context) {
        context.connection().executeScript(QStringLiteral("DROP TRIGGER refuse_dialog_writes;"));
        return 0;
    });
    type(QStringLiteral("stored and edited again"));
    advance(400);
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(editor().autosave().saveStatus().lastOutcome(), EditorSaveStatus::Outcome::saved);
    // A later success clears the old error as well as the unwritten mark.
    EXPECT_TRUE(editor().autosave().saveStatus().lastError().isEmpty());
    EXPECT_FALSE(editor().session().hasUnwrittenText());
}

} // namespace
} // namespace quillory::testing
