/*
 * Exercises the workspace's conflict service against a test library: conflicts are staged through
 * the repository, then listed, acknowledged or opened in the editor. Apart from the check of the
 * repair mark, which builds its entries in memory, the tests plant rows with stage(), and those
 * that act on a conflict read it back with entry(), so the service is handed what the database
 * holds. Two kinds of conflict run through the cases: ordinary ones, and repair alerts, whose
 * local snapshot carries a mark. Results are judged by the staged rows, the sync metadata and the
 * editor's selection.
 */
#include "application/editor/editor_service_fixture.h"
#include "application/services/sync/sync_conflict_service.h"
#include "infrastructure/repositories/sync/conflict_staging_repository.h"

#include <gtest/gtest.h>

namespace quillory::testing {
namespace {

// The mark counts only as a JSON boolean at the top level of an object, so the tests vary the
// value's type and the place of the mark around this one valid form.
const QString kRepairSnapshot = QStringLiteral(R"({"autoForkFallbackRepair":true,"title":"Mine"})");

// A library with staged conflicts, read and acknowledged through the workspace's conflict service.
class SyncConflictServiceTest : public EditorServiceTest {
protected:
    // The editor is initialised before each test body runs, so tests can create and select tasks
    // straight away.
    SyncConflictServiceTest() { runToCompletion(editor().initialize()); }

    SyncConflictService& service() { return workspace_->syncConflicts(); }

    // Account, conflict kind, remote version and remote snapshot are the same for each staged row,
    // so differences between rows come from type, entity and local snapshot alone. Leaving out
    // localSnapshot stores none, and such an entry does not count as a repair alert.
    void stage(const QString& id, SyncEntityType type, const QString& entityId,
               const std::optional<QString>& localSnapshot = std::nullopt)
    {
        ConflictStagingRepository staging(library_.database(), clock());
        runToCompletion(staging.stageConflict({.id = id,
                                               .entityType = type,
                                               .entityId = entityId,
                                               .accountId = QStringLiteral("account-1"),
                                               .conflictKind = ConflictKind::staleWrite,
                                               .remoteRowVersion = 4,
                                               .remoteSnapshotJson = QStringLiteral("{}"),
                                               .localSnapshotJson = localSnapshot}));
        // Gives the next staged conflict a later time; without this step the newest-first order
        // would rest on equal timestamps.
        clock().advance(1000);
    }

    // Reads the row afresh on each call, so a call after an acknowledgement sees the stored
    // resolvedAt. The id must have been staged before, because the lookup result is dereferenced
    // unchecked.
    ConflictStagingEntry entry(const QString& id)
    {
        ConflictStagingRepository staging(library_.database(), clock());
        return *runToCompletion(staging.getById(id));
    }

    // Keeps the order the service returned, so a comparison with a vector checks sorting as well
    // as membership.
    std::vector<QString> listedIds()
    {
        std::vector<QString> ids;
        for (const ConflictStagingEntry& listed : runToCompletion(service().listUnresolvedConflicts())) {
            ids.push_back(listed.id);
        }
        return ids;
    }

    // Leaves the entity with server row version 3, the given conflict code and a dirty flag. The
    // order matters: the UPDATE changes existing rows only, so markSynced has to come first. The
    // row is matched by entity id alone, so ids should differ between types within a test.
    void setConflictCode(const QString& entityType, const QString& entityId, const QString& code)
    {
        library_.markSynced(entityType, entityId, 3);
        library_.write<void>([=](WriteContext& context) {
            context.connection().execute(
                QStringLiteral("UPDATE entity_sync_meta SET last_conflict_code = ?, dirty = 1 WHERE entity_id = ?"),
                {code, entityId});
        });
    }
};

TEST_F(SyncConflictServiceTest, ListsOtherTypesAndOnlyTheRepairAlertsOfTasksAndPromptsNewestFirst)
{
    stage(QStringLiteral("c-project"), SyncEntityType::project, QStringLiteral("p1"));
    stage(QStringLiteral("c-prompt"), SyncEntityType::dialog, QStringLiteral("d1"), QStringLiteral(R"({"a":1})"));
    stage(QStringLiteral("c-prompt-repair"), SyncEntityType::dialog, QStringLiteral("d2"), kRepairSnapshot);
    // The mark is the string "true" here, not the boolean, so this task conflict has to be
    // filtered out like the prompt without a mark.
    stage(QStringLiteral("c-task-text"), SyncEntityType::conversation, QStringLiteral("t1"),
          QStringLiteral(R"({"autoForkFallbackRepair":"true"})"));
    stage(QStringLiteral("c-task-repair"), SyncEntityType::conversation, QStringLiteral("t2"), kRepairSnapshot);
    // This snapshot has no mark either, yet the conflict is listed: the filter applies to tasks
    // and prompts, not to snippets or projects.
    stage(QStringLiteral("c-snippet"), SyncEntityType::snippet, QStringLiteral("s1"), QStringLiteral(R"({"a":1})"));

    // Six conflicts were staged and four remain, in the reverse of their staging order; c-prompt
    // and c-task-text are the two left out.
    EXPECT_EQ(listedIds(), (std::vector<QString>{QStringLiteral("c-snippet"), QStringLiteral("c-task-repair"),
                                                 QStringLiteral("c-prompt-repair"), QStringLiteral("c-project")}));
}

TEST_F(SyncConflictServiceTest, OnlyTheBooleanTrueMarkOfAnObjectMakesARepairAlert)
{
    // Missing, blank, malformed and wrongly typed snapshots must all give a plain false. An
    // exception from the parser would fail the test as well.
    const struct {
        std::optional<QString> snapshot;
        bool repair;
    } cases[] = {
        {std::nullopt, false},
        {QStringLiteral("   "), false},
        {kRepairSnapshot, true},
        {QStringLiteral(R"({"autoForkFallbackRepair":"true"})"), false},
        {QStringLiteral(R"({"autoForkFallbackRepair":false})"), false},
        {QStringLiteral(R"({"autoForkFallbackRepair":1})"), false},
        {QStringLiteral(R"([{"autoForkFallbackRepair":true}])"), false},
        {QStringLiteral("not json {"), false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.snapshot.value_or(QStringLiteral("<null>")).toStdString());
        ConflictStagingEntry staged;
        // The type stays the same for all cases, so the snapshot alone decides the answer.
        staged.entityType = SyncEntityType::dialog;
        staged.localSnapshotJson = testCase.snapshot;
        EXPECT_EQ(SyncConflictService::isAutoForkFallbackRepair(staged), testCase.repair);
    }
}

TEST_F(SyncConflictServiceTest, AcknowledgingResolvesTheAlertAndClearsOnlyTheConflictCode)
{
    stage(QStringLiteral("c-project"), SyncEntityType::project, QStringLiteral("p1"));
    setConflictCode(QStringLiteral("project"), QStringLiteral("p1"), QStringLiteral("stale-write:project:p1"));
    // A fixed time lets resolvedAt be compared exactly, which shows that it is taken from the
    // injected clock.
    clock().setNowMs(1'800'000'000'000);

    runToCompletion(service().acknowledgeConflict(entry(QStringLiteral("c-project"))));

    EXPECT_EQ(entry(QStringLiteral("c-project")).resolvedAt, std::optional<qint64>(1'800'000'000'000));
    // One query checks three columns together: the conflict code is gone, while the dirty flag and
    // the server row version 3 set by setConflictCode() survive. Acknowledging must not make a
    // local change look synced.
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM entity_sync_meta WHERE entity_id = 'p1' AND "
                                             "last_conflict_code IS NULL AND dirty = 1 AND "
                                             "last_known_server_row_version = 3")),
              1);
    EXPECT_TRUE(listedIds().empty());
}

TEST_F(SyncConflictServiceTest, AcknowledgingWithoutSyncMetadataWritesNoneAndARepairAlertIsNeverAcknowledged)
{
    stage(QStringLiteral("c-snippet"), SyncEntityType::snippet, QStringLiteral("s1"));
    runToCompletion(service().acknowledgeConflict(entry(QStringLiteral("c-snippet"))));
    EXPECT_TRUE(entry(QStringLiteral("c-snippet")).resolvedAt.has_value());
    // The snippet never had a metadata row, and clearing its conflict code must not create one.
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM entity_sync_meta WHERE entity_id = 's1'")), 0);

    stage(QStringLiteral("c-repair"), SyncEntityType::dialog, QStringLiteral("d2"), kRepairSnapshot);
    setConflictCode(QStringLiteral("dialog"), QStringLiteral("d2"), QStringLiteral("stale-write:dialog:d2"));
    // For a repair alert the call completes without an error but changes nothing: the row stays
    // unresolved and the conflict code stays in place.
    runToCompletion(service().acknowledgeConflict(entry(QStringLiteral("c-repair"))));
    EXPECT_FALSE(entry(QStringLiteral("c-repair")).resolvedAt.has_value());
    EXPECT_EQ(library_.text(QStringLiteral("SELECT last_conflict_code FROM entity_sync_meta WHERE entity_id = 'd2'")),
              QStringLiteral("stale-write:dialog:d2"));
}

TEST_F(SyncConflictServiceTest, OpensTheTaskOrPromptInTheEditorArchivedOnesIncluded)
{
    const QString task = createTask();
    const QString prompt = insertPrompt(task, QStringLiteral("first"));
    const QString other = createTask();
    insertPrompt(other, QStringLiteral("other"));
    // The archived task also owns the prompt, so both halves of the test have to reach into an
    // archived task.
    library_.archiveConversation(task);
    stage(QStringLiteral("c-task"), SyncEntityType::conversation, task, kRepairSnapshot);
    stage(QStringLiteral("c-prompt"), SyncEntityType::dialog, prompt, kRepairSnapshot);

    // Selecting the other task first ensures that the selection seen afterwards was made by
    // openAffectedItem().
    runToCompletion(editor().selectConversation(ConversationId(other)));
    EXPECT_EQ(runToCompletion(service().openAffectedItem(entry(QStringLiteral("c-task")))),
              SyncConflictOpenOutcome::openedItem());
    EXPECT_EQ(editor().session().selectedConversationId(), std::optional<QString>(task));

    // The first half left the task selected, so the selection is moved away again; otherwise the
    // prompt case could pass without doing anything.
    runToCompletion(editor().selectConversation(ConversationId(other)));
    EXPECT_EQ(runToCompletion(service().openAffectedItem(entry(QStringLiteral("c-prompt")))),
              SyncConflictOpenOutcome::openedItem());
    EXPECT_EQ(editor().session().selectedConversationId(), std::optional<QString>(task));
    // Selecting the owning task is not enough for a prompt conflict; the prompt itself must be the
    // open one.
    EXPECT_EQ(openDialogId(), prompt);
}

TEST_F(SyncConflictServiceTest, ItemsThatAreGoneOrOfOtherTypesAreNotOpenedAndTheEditorKeepsItsSelection)
{
    const QString kept = createTask();
    insertPrompt(kept, QStringLiteral("kept"));
    runToCompletion(editor().selectConversation(ConversationId(kept)));
    // Neither this id nor the prompt id below was ever inserted, which stands for items that have
    // been purged from the library.
    stage(QStringLiteral("c-task"), SyncEntityType::conversation, QStringLiteral("purged-task"), kRepairSnapshot);
    stage(QStringLiteral("c-prompt"), SyncEntityType::dialog, QStringLiteral("purged-prompt"), kRepairSnapshot);
    // The snippet conflict carries the id of an existing task on purpose: a lookup by id alone
    // would find something to open, so the refusal has to come from the type.
    stage(QStringLiteral("c-snippet"), SyncEntityType::snippet, kept);

    const struct {
        const char* id;
        SyncConflictOpenOutcome outcome;
    } cases[] = {
        {"c-task", SyncConflictOpenOutcome::conversationMissing()},
        {"c-prompt", SyncConflictOpenOutcome::dialogMissing()},
        {"c-snippet", SyncConflictOpenOutcome::unsupportedType()},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.id);
        EXPECT_EQ(runToCompletion(service().openAffectedItem(entry(QString::fromLatin1(testCase.id)))),
                  testCase.outcome);
        // Checked after each case, so a failed open that cleared or moved the selection is pinned
        // to the case that caused it.
        EXPECT_EQ(editor().session().selectedConversationId(), std::optional<QString>(kept));
    }
    EXPECT_EQ(SyncConflictOpenOutcome::conversationMissing().message,
              std::optional<QString>(QStringLiteral("This task is no longer available locally.")));
}

} // namespace
} // namespace quillory::testing
