/*
 * Pushes queued edits and deletes at a scripted server that answers some of them as stale, then
 * checks what the local database holds afterwards. The push tests first build library rows, mark
 * them synced, plant outbox rows and fill `remote`; the transport callback reads that map when
 * push() runs, so it has to be filled by then. Three endings are told apart: the server's version
 * replaces the local one, a task's unsent work is copied into a new conversation first, or the
 * write is failed and staged. The last test skips the push and calls remoteChange directly to pin
 * down how a refusal is read.
 */
#include "application/services/sync/sync_push_stale_conflicts.h"
#include "application/sync/local_sync_push_fixture.h"
#include "core/quillory_error.h"
#include "infrastructure/repositories/sync/conflict_staging_repository.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QHash>

namespace quillory::testing {
namespace {

using Json = nlohmann::ordered_json;
using Result = SyncPushMutationResult;
using ResultStatus = SyncPushMutationResultStatus;

const Json kTimes{{"createdAt", 1000}, {"updatedAt", 2000}};

// Has no deletedAt, so it stands for a live project. Tests that need a deletion add that key to
// the returned copy, which leaves kTimes as it was.
Json projectSnapshot(const char* name)
{
    Json snapshot = kTimes;
    snapshot["name"] = name;
    return snapshot;
}

// The update merges the task's fields into the copied times, and a snapshot is live until a test
// adds deletedAt.
Json staleTaskSnapshot(const char* title)
{
    Json snapshot = kTimes;
    snapshot.update(Json{{"title", title}, {"status", "OPEN"}, {"pinned", false}, {"priority", 3}});
    return snapshot;
}

// The taskId becomes the snapshot's conversationId, so it has to be the id of the local task that
// holds the prompt.
Json stalePromptSnapshot(const char* taskId, const char* draft)
{
    Json snapshot = kTimes;
    snapshot.update(Json{{"conversationId", taskId}, {"draftText", draft}, {"status", "OPEN"}, {"sortOrder", 1}});
    return snapshot;
}

// Pushes against a server that refuses the writes of the entities it is told about as stale,
// sending back its own version, and accepts the rest.
class LocalSyncPushStaleConflictsTest : public LocalSyncPushFixture {
protected:
    // The two parts are optional separately because a refusal can leave out its resolved row
    // version; the number then has to come from the snapshot, as the snippet case shows with
    // nullopt beside a rowVersion of 3.0.
    struct Remote {
        std::optional<Json> snapshot;
        std::optional<qint64> rowVersion;
    };

    LocalSyncPushStaleConflictsTest()
    {
        // Captures the fixture and looks at `remote` on each call, so entries a test adds after
        // construction still count. Every request gets one result, in request order, carrying back
        // its clientMutationId.
        transport.answer = [this](const std::vector<SyncPushMutationRequest>& requests) {
            std::vector<Result> results;
            for (const SyncPushMutationRequest& request : requests) {
                // The lookup uses the entity id alone, not its type, so two entities in one test
                // must not share an id unless both are meant to be refused.
                const auto stale = remote.constFind(request.entityId);
                if (stale == remote.constEnd()) {
                    results.push_back({.clientMutationId = request.clientMutationId, .resolvedRowVersion = 1});
                    continue;
                }
                // The status says permanent failure, yet a conflict that gets settled is expected
                // to count as auto-handled and not as a permanent failure. The error code is what
                // marks the refusal as stale.
                results.push_back({.clientMutationId = request.clientMutationId,
                                   .status = ResultStatus::permanentFailure,
                                   .resolvedRowVersion = stale->rowVersion,
                                   .errorCode = QStringLiteral("stale_row_version"),
                                   .errorMessage = QStringLiteral("Row moved on."),
                                   .remoteSnapshot = stale->snapshot});
            }
            return results;
        };
    }

    // An outbox row that a pass will not claim (it failed earlier) but that is still the entity's
    // unsent work.
    void plantFailed(const Planted& planted)
    {
        // The row has to exist before its status can be changed, hence the plant first.
        plant(planted);
        setColumns(planted.id, {.status = Status::failed});
    }

    // A task "task" known to the server at row version 1, renamed here to "Local" and not yet
    // pushed, holding the prompt "prompt" with the draft "typed here".
    void plantEditedTaskWithPrompt()
    {
        // The conversation goes in before the dialog that names it as its parent.
        library_.insertConversation(QStringLiteral("task"), QStringLiteral("project_no_project"),
                                    QStringLiteral("Local"));
        library_.insertDialog({.id = QStringLiteral("prompt"),
                               .conversationId = QStringLiteral("task"),
                               .status = QStringLiteral("OPEN"),
                               .draftText = QStringLiteral("typed here"),
                               .sortOrder = 1});
        // Row version 1 is the state both rows last shared with the server; the tests then refuse
        // with version 2, which is newer.
        library_.markSynced(QStringLiteral("conversation"), QStringLiteral("task"), 1);
        library_.markSynced(QStringLiteral("dialog"), QStringLiteral("prompt"), 1);
        // Only the task's title edit is queued here. Each test adds the prompt's own outbox row,
        // as one to be pushed or as one that failed earlier.
        plant({.id = QStringLiteral("task-edit"),
               .entityType = SyncEntityType::conversation,
               .entityId = QStringLiteral("task"),
               .changedFieldsJson = QStringLiteral("{\"title\":\"Local\"}")});
    }

    // Deleted on this device, the delete not yet accepted: hidden while it waits.
    void markDeletedHere(const QString& entityId)
    {
        // An UPDATE changes nothing when no metadata row matches, so the entity must have been
        // through markSynced before this is called.
        library_.write<void>([entityId](WriteContext& context) {
            context.connection().execute(
                QStringLiteral("UPDATE entity_sync_meta SET pending_delete = 1, dirty = 1 WHERE entity_id = ?"),
                {entityId});
        });
    }

    // The repository is a temporary that lives only until the end of the full expression, so the
    // read has to be run to completion within it.
    std::optional<ConflictStagingEntry> staged(const QString& id)
    {
        return runToCompletion(ConflictStagingRepository(library_.database(), library_.clock()).getById(id));
    }

    // Barriers are counted under the root of the deletion. Tests compare with zero instead of an
    // exact number, so they don't depend on how many rows a subtree needs.
    qint64 barriersFor(const QString& rootId)
    {
        return library_.scalar(
            QStringLiteral("SELECT COUNT(*) FROM acknowledged_delete_barriers WHERE deletion_root_entity_id = ?"),
            {rootId});
    }

    // Maps entity id to the server's side of a conflict. Entities without an entry are accepted at
    // row version 1.
    QHash<QString, Remote> remote;
};

// One push settles two refusals with different endings: a project edited from version 4 while the
// server is at 6, and a snippet edited from version 2 that the server deleted at 3.
TEST_F(LocalSyncPushStaleConflictsTest, ProjectsAndSnippetsTakeTheServersVersion)
{
    library_.insertProject(QStringLiteral("project"), QStringLiteral("Mine"));
    library_.markSynced(QStringLiteral("project"), QStringLiteral("project"), 4);
    // Plants an old conflict code on the project, so that finding none after the push proves
    // settling clears it and not merely that it was never set.
    library_.write<void>([](WriteContext& context) {
        context.connection().executeScript(
            QStringLiteral("UPDATE entity_sync_meta SET last_conflict_code = 'stale_row_version' "
                           "WHERE entity_id = 'project';"
                           "INSERT INTO snippets (id, title, content, created_at, updated_at) "
                           "VALUES ('snippet', 'Sign-off', 'mine', 1, 1);"));
    });
    // Comes after the script above, which creates the snippet row being marked.
    library_.markSynced(QStringLiteral("snippet"), QStringLiteral("snippet"), 2);
    plant({.id = QStringLiteral("rename"),
           .entityType = SyncEntityType::project,
           .entityId = QStringLiteral("project"),
           .changedFieldsJson = QStringLiteral("{\"name\":\"Mine\"}"),
           .baseRowVersion = 4});
    plant({.id = QStringLiteral("edit"),
           .entityType = SyncEntityType::snippet,
           .entityId = QStringLiteral("snippet"),
           .changedFieldsJson = QStringLiteral("{\"content\":\"mine\"}"),
           .baseRowVersion = 2});
    remote.insert(QStringLiteral("project"), {projectSnapshot("Theirs"), 6});
    // Deleted on the server; the refusal names the row version only in the snapshot, as 3.0.
    Json deletedSnippet = Json{{"deletedAt", 5000}, {"rowVersion", 3.0}};
    // With no resolved version the reader falls back to the snapshot, where 3.0 is a whole number
    // and is taken as 3, ahead of the base version 2.
    remote.insert(QStringLiteral("snippet"), {deletedSnippet, std::nullopt});

    const LocalSyncPushResult result = push();

    EXPECT_EQ(result.autoHandledConflictCount, 2);
    EXPECT_EQ(result.permanentFailureCount, 0);
    EXPECT_EQ(library_.text(QStringLiteral("SELECT name FROM projects WHERE id = 'project'")),
              QStringLiteral("Theirs"));
    // The refused edit leaves the outbox, so a later pass can't send it again.
    EXPECT_FALSE(row(QStringLiteral("rename")));
    const std::optional<EntitySyncMeta> project = meta(SyncEntityType::project, QStringLiteral("project"));
    EXPECT_EQ(project->lastKnownServerRowVersion, 6);
    EXPECT_FALSE(project->dirty);
    EXPECT_FALSE(project->pendingDelete);
    EXPECT_EQ(project->lastConflictCode, std::nullopt);

    // The snippet row goes but its metadata stays, clean and at version 3, with pendingDelete
    // marking it as deleted.
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM snippets")), 0);
    EXPECT_FALSE(row(QStringLiteral("edit")));
    const std::optional<EntitySyncMeta> snippet = meta(SyncEntityType::snippet, QStringLiteral("snippet"));
    EXPECT_EQ(snippet->lastKnownServerRowVersion, 3);
    EXPECT_FALSE(snippet->dirty);
    EXPECT_TRUE(snippet->pendingDelete);
    // Settled conflicts need no decision from the user, so nothing may be staged.
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM conflict_staging")), 0);
}

// The server's deletion of a project reaches down to its tasks: their unsent work is dropped too,
// although no task was refused in this push.
TEST_F(LocalSyncPushStaleConflictsTest, AProjectDeletedOnTheServerIsHeldDeletedWithItsWholeSubtreesWork)
{
    library_.insertProject(QStringLiteral("project"), QStringLiteral("Mine"));
    library_.insertConversation(QStringLiteral("task"), QStringLiteral("project"));
    library_.markSynced(QStringLiteral("project"), QStringLiteral("project"), 1);
    library_.markSynced(QStringLiteral("conversation"), QStringLiteral("task"), 1);
    plant({.id = QStringLiteral("rename"),
           .entityType = SyncEntityType::project,
           .entityId = QStringLiteral("project"),
           .changedFieldsJson = QStringLiteral("{\"name\":\"Mine\"}")});
    // A failed row isn't sent, so the push handles one conflict and not two, but the row still has
    // to be cleared along with the project.
    plantFailed({.id = QStringLiteral("task-edit"),
                 .entityType = SyncEntityType::conversation,
                 .entityId = QStringLiteral("task")});
    Json deleted = projectSnapshot("Theirs");
    deleted["deletedAt"] = 5000;
    remote.insert(QStringLiteral("project"), {deleted, 2});

    EXPECT_EQ(push().autoHandledConflictCount, 1);

    EXPECT_FALSE(row(QStringLiteral("rename")));
    EXPECT_FALSE(row(QStringLiteral("task-edit"))) << "the task's work went with its project";
    EXPECT_TRUE(meta(SyncEntityType::project, QStringLiteral("project"))->pendingDelete);
    EXPECT_GT(barriersFor(QStringLiteral("project")), 0) << "held until the feed brings the tombstone";
}

// Covers a delete made here that lost to a newer live version. The entity must become visible
// again with the server's values, and nothing may be left that would delete it later.
TEST_F(LocalSyncPushStaleConflictsTest, AStaleDeleteIsDroppedAndTheEntityComesBackWithTheServersVersion)
{
    library_.insertProject(QStringLiteral("project"), QStringLiteral("Mine"));
    library_.insertConversation(QStringLiteral("child"), QStringLiteral("project"));
    library_.insertConversation(QStringLiteral("task"), QStringLiteral("project_no_project"), QStringLiteral("Mine"));
    library_.markSynced(QStringLiteral("project"), QStringLiteral("project"), 1);
    library_.markSynced(QStringLiteral("conversation"), QStringLiteral("child"), 1);
    library_.markSynced(QStringLiteral("conversation"), QStringLiteral("task"), 1);
    markDeletedHere(QStringLiteral("project"));
    markDeletedHere(QStringLiteral("task"));
    plant({.id = QStringLiteral("project-delete"),
           .entityType = SyncEntityType::project,
           .entityId = QStringLiteral("project"),
           .operation = Operation::deleteEntity});
    plant({.id = QStringLiteral("task-delete"),
           .entityType = SyncEntityType::conversation,
           .entityId = QStringLiteral("task"),
           .operation = Operation::deleteEntity});
    // Two failed edits test how far the cleanup goes: task-edit belongs to a refused entity and
    // must go, while child-edit belongs to a task inside the refused project and must stay.
    plantFailed({.id = QStringLiteral("task-edit"),
                 .entityType = SyncEntityType::conversation,
                 .entityId = QStringLiteral("task")});
    plantFailed({.id = QStringLiteral("child-edit"),
                 .entityType = SyncEntityType::conversation,
                 .entityId = QStringLiteral("child")});
    // Neither snapshot has a deletedAt, so the server still holds both entities, and version 3 is
    // newer than the 1 known here.
    remote.insert(QStringLiteral("project"), {projectSnapshot("Theirs"), 3});
    remote.insert(QStringLiteral("task"), {staleTaskSnapshot("Theirs"), 3});

    // Only the two deletes were sent; the failed edits add nothing to the count.
    EXPECT_EQ(push().autoHandledConflictCount, 2);

    EXPECT_EQ(library_.text(QStringLiteral("SELECT name FROM projects WHERE id = 'project'")),
              QStringLiteral("Theirs"));
    EXPECT_EQ(library_.text(QStringLiteral("SELECT title FROM conversations WHERE id = 'task'")),
              QStringLiteral("Theirs"));
    for (const auto& [type, id] : {std::pair{SyncEntityType::project, QStringLiteral("project")},
                                   std::pair{SyncEntityType::conversation, QStringLiteral("task")}}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_TRUE(library_.mutationsFor(id).empty()) << "every pending mutation of the entity goes";
        const std::optional<EntitySyncMeta> stored = meta(type, id);
        EXPECT_FALSE(stored->pendingDelete);
        EXPECT_FALSE(stored->dirty);
        EXPECT_EQ(stored->lastKnownServerRowVersion, 3);
    }
    // The opposite of the server-side project deletion, where the tasks' work is dropped: here the
    // project lives on, so its tasks' edits still have somewhere to go.
    EXPECT_TRUE(row(QStringLiteral("child-edit"))) << "a task of the project keeps its own work";
    // Neither entity ends up deleted, so no barrier may hold it back. Since counts can't be
    // negative, a sum of zero means both are zero.
    EXPECT_EQ(barriersFor(QStringLiteral("project")) + barriersFor(QStringLiteral("task")), 0);
}

// The task and its prompt are refused in the same push. Taking the server's text would overwrite
// what was typed here, so the local state is kept in a new conversation, and the second refusal
// must not produce another.
TEST_F(LocalSyncPushStaleConflictsTest, UnsentWorkOfATaskIsCopiedAsideOnceBeforeTheServersVersionIsTaken)
{
    plantEditedTaskWithPrompt();
    plant({.id = QStringLiteral("prompt-edit"),
           .entityType = SyncEntityType::dialog,
           .entityId = QStringLiteral("prompt"),
           .changedFieldsJson = QStringLiteral("{\"draftText\":\"typed here\"}")});
    remote.insert(QStringLiteral("task"), {staleTaskSnapshot("Remote"), 2});
    remote.insert(QStringLiteral("prompt"), {stalePromptSnapshot("task", "their words"), 2});

    EXPECT_EQ(push().autoHandledConflictCount, 2);

    // An ASSERT, because the query below reads a single id and the checks after it mean nothing
    // unless there is exactly one copy.
    ASSERT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM conversations WHERE "
                                             "conflict_origin_conversation_id = 'task'")),
              1)
        << "one copy for both results of the task";
    const QString copy =
        library_.text(QStringLiteral("SELECT id FROM conversations WHERE conflict_origin_conversation_id = 'task'"));
    EXPECT_EQ(library_.text(QStringLiteral("SELECT title FROM conversations WHERE id = ?"), {copy}),
              QStringLiteral("Local"));
    EXPECT_EQ(library_.text(QStringLiteral("SELECT draft_text FROM dialogs WHERE conversation_id = ?"), {copy}),
              QStringLiteral("typed here"));
    EXPECT_EQ(library_.text(QStringLiteral("SELECT conflict_reason FROM conversations WHERE id = ?"), {copy}),
              QStringLiteral("stale_row_version"));
    EXPECT_EQ(
        library_.text(QStringLiteral("SELECT conflict_source_device_name FROM conversations WHERE id = ?"), {copy}),
        QStringLiteral("Desk"));
    EXPECT_EQ(library_.mutationsFor(copy).size(), 1U) << "the copy travels as a create of its own";

    // The original rows now carry the server's values, while the copy checked above keeps "Local"
    // and "typed here", so neither side's text is lost.
    EXPECT_EQ(library_.text(QStringLiteral("SELECT title FROM conversations WHERE id = 'task'")),
              QStringLiteral("Remote"));
    EXPECT_EQ(library_.text(QStringLiteral("SELECT draft_text FROM dialogs WHERE id = 'prompt'")),
              QStringLiteral("their words"));
    EXPECT_TRUE(library_.mutationsFor(QStringLiteral("task")).empty());
    EXPECT_TRUE(library_.mutationsFor(QStringLiteral("prompt")).empty());
    EXPECT_EQ(meta(SyncEntityType::dialog, QStringLiteral("prompt"))->lastKnownServerRowVersion, 2);
}

// Only the task is refused, but its deletion covers the prompts as well, so their queued work has
// to go while the local text survives in the copy.
TEST_F(LocalSyncPushStaleConflictsTest, ATaskDeletedOnTheServerIsCopiedAsideWithItsPromptsAndHeldDeleted)
{
    plantEditedTaskWithPrompt();
    plantFailed({.id = QStringLiteral("prompt-edit"), .entityId = QStringLiteral("prompt")});
    Json deleted = staleTaskSnapshot("Remote");
    // The time is text with blanks around it, and must still be read as a deletion; otherwise the
    // copy's reason and the pendingDelete flag below would not match.
    deleted["deletedAt"] = "  2026-12-18T10:00:00Z ";
    remote.insert(QStringLiteral("task"), {deleted, 2});

    EXPECT_EQ(push().autoHandledConflictCount, 1);

    // The reason differs from the stale_row_version used when the server's task is still live, so
    // the two kinds of copy can be told apart.
    EXPECT_EQ(library_.text(QStringLiteral("SELECT conflict_reason FROM conversations WHERE "
                                           "conflict_origin_conversation_id = 'task'")),
              QStringLiteral("remote_deleted_conversation"));
    EXPECT_TRUE(library_.mutationsFor(QStringLiteral("task")).empty());
    EXPECT_TRUE(library_.mutationsFor(QStringLiteral("prompt")).empty()) << "the prompts' work goes with the task";
    EXPECT_TRUE(meta(SyncEntityType::conversation, QStringLiteral("task"))->pendingDelete);
    EXPECT_GT(barriersFor(QStringLiteral("task")), 0);
}

// Each case has its own entity id, so all seven go out in a single push, and one that can't be
// settled must not change how the others end.
TEST_F(LocalSyncPushStaleConflictsTest, WritesThatCannotBeSettledAreFailedAndStagedForTheUser)
{
    struct Case {
        const char* why;
        SyncEntityType type;
        const char* id;
        Operation operation;
        Json snapshot;
    };
    // A boolean is neither a time nor null, so whether the entity was deleted can't be decided.
    // The 5000 below is readable, which leaves the reserved project itself as the reason its case
    // fails.
    Json deletedAtTrue = projectSnapshot("Theirs");
    deletedAtTrue["deletedAt"] = true;
    Json deletedProject = projectSnapshot("Theirs");
    deletedProject["deletedAt"] = 5000;
    const std::vector<Case> cases = {
        {"a create names an entity this device did not know", SyncEntityType::project, "new-project", Operation::create,
         projectSnapshot("Theirs")},
        {"an unreadable deletion time", SyncEntityType::project, "project-a", Operation::update, deletedAtTrue},
        {"a snapshot the library cannot take", SyncEntityType::project, "project-b", Operation::update,
         Json{{"name", 5}}},
        {"tags are never settled", SyncEntityType::tag, "tag", Operation::update, Json{{"name", "x"}}},
        {"no local task to copy", SyncEntityType::conversation, "gone-task", Operation::update,
         staleTaskSnapshot("Theirs")},
        {"a task snapshot the library cannot take", SyncEntityType::conversation, "task-b", Operation::update,
         Json{{"title", 5}}},
        {"the reserved project is this library's own", SyncEntityType::project, "project_no_project", Operation::update,
         deletedProject},
    };
    // Only these two get a local row here, so the checks below can show that a bad snapshot leaves
    // their contents alone. The id gone-task is left without one on purpose, as its case needs.
    library_.insertProject(QStringLiteral("project-b"), QStringLiteral("Mine"));
    library_.insertConversation(QStringLiteral("task-b"), QStringLiteral("project_no_project"), QStringLiteral("Mine"));
    for (const Case& c : cases) {
        // The outbox id is the entity id plus "-m", such as "project-b-m", which is how the checks
        // below find the row again. A create has no base version; the updates start from 1, behind
        // the server's 2.
        plant({.id = QString::fromLatin1(c.id) + QStringLiteral("-m"),
               .entityType = c.type,
               .entityId = QString::fromLatin1(c.id),
               .operation = c.operation,
               .baseRowVersion = c.operation == Operation::create ? std::nullopt : std::optional<qint64>(1)});
        remote.insert(QString::fromLatin1(c.id), {c.snapshot, 2});
    }

    const LocalSyncPushResult result = push();

    EXPECT_EQ(result.permanentFailureCount, static_cast<qint64>(cases.size()));
    EXPECT_EQ(result.autoHandledConflictCount, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QString id = QString::fromLatin1(c.id);
        // Unlike a settled conflict, the outbox row stays, marked as failed, so the local edit is
        // still there.
        EXPECT_EQ(row(id + QStringLiteral("-m"))->status, Status::failed);
        // The staging id is derived from type and entity id, so the entry can be looked up without
        // searching.
        EXPECT_TRUE(staged(SyncPushBookkeeping::staleWriteConflictId(c.type, id)));
        EXPECT_EQ(meta(c.type, id)->lastConflictCode, QStringLiteral("stale_row_version"));
    }
    EXPECT_EQ(library_.text(QStringLiteral("SELECT name FROM projects WHERE id = 'project-b'")), QStringLiteral("Mine"))
        << "a snapshot that could not be taken leaves no trace";
    // A task's copy belongs to taking the server's version. When the snapshot for task-b is
    // rejected over its numeric title, no copy may remain, and gone-task has nothing to copy from.
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM conversations WHERE conflict_origin_conversation_id "
                                             "IS NOT NULL")),
              0)
        << "nor a copy made for it";
    EXPECT_EQ(library_.text(QStringLiteral("SELECT title FROM conversations WHERE id = 'task-b'")),
              QStringLiteral("Mine"));
    // The deleted snapshot calls this project "Theirs", so the unchanged name shows that neither
    // the deletion nor the other fields were applied.
    EXPECT_EQ(library_.text(QStringLiteral("SELECT name FROM projects WHERE id = 'project_no_project'")),
              QStringLiteral("[No project]"));
    EXPECT_FALSE(meta(SyncEntityType::project, QStringLiteral("project_no_project"))->pendingDelete)
        << "the unassigned tasks stay in sight";
    EXPECT_EQ(barriersFor(QStringLiteral("project_no_project")), 0);
}

// Calls remoteChange directly, since row version and deletion time are easier to check on the
// returned change than through database rows.
TEST_F(LocalSyncPushStaleConflictsTest, TheServersVersionIsReadAtTheBestRowVersionAndDeletionTimeGiven)
{
    // Built in order of need: the bookkeeping takes the lifecycle service, and the conflict
    // handler takes the bookkeeping.
    AcknowledgedDeleteLifecycleService lifecycle(library_.database(), library_.clock(), purge());
    SyncPushBookkeeping bookkeeping(library_.database(), library_.clock(), lifecycle);
    SyncPushStaleConflicts stale(library_.database(), ids_, library_.clock(), purge(), bookkeeping);
    struct Case {
        std::optional<qint64> resolved;
        Json snapshot;
        std::optional<qint64> base;
        qint64 rowVersion;
        std::optional<qint64> deletedAt;
    };
    // Qt parses the same text to get the expected milliseconds, and the trailing Z makes it UTC,
    // so the result doesn't depend on the machine's time zone.
    const qint64 instant =
        QDateTime::fromString(QStringLiteral("2026-12-18T10:00:00Z"), Qt::ISODate).toMSecsSinceEpoch();
    // The first four rows fix the order of sources for the version: resolved 9 beats the
    // snapshot's 7, a whole 7.0 beats base 4, 7.5 isn't whole and falls back to 4, and with no
    // source at all it is 0. The other three cover the deletion time: null means not deleted, the
    // digits "1234" become 1234, and ISO text becomes its instant.
    const std::vector<Case> cases = {
        {9, Json{{"rowVersion", 7}}, 4, 9, std::nullopt},
        {std::nullopt, Json{{"rowVersion", 7.0}}, 4, 7, std::nullopt},
        {std::nullopt, Json{{"rowVersion", 7.5}}, 4, 4, std::nullopt},
        {std::nullopt, Json::object(), std::nullopt, 0, std::nullopt},
        {1, Json{{"deletedAt", nullptr}}, 1, 1, std::nullopt},
        {1, Json{{"deletedAt", "1234"}}, 1, 1, 1234},
        {1, Json{{"deletedAt", "2026-12-18T10:00:00Z"}}, 1, 1, instant},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.snapshot.dump());
        PendingMutation mutation;
        mutation.entityType = SyncEntityType::snippet;
        mutation.entityId = QStringLiteral("snippet");
        mutation.baseRowVersion = c.base;
        const SyncPullChange change = stale.remoteChange(mutation, c.snapshot, c.resolved);
        EXPECT_EQ(change.rowVersion, c.rowVersion);
        EXPECT_EQ(change.deletedAt, c.deletedAt);
        // The operation follows from the deletion time alone: with one it is a delete, without one
        // an update.
        EXPECT_EQ(change.operation, c.deletedAt ? QStringLiteral("delete") : QStringLiteral("update"));
        EXPECT_EQ(change.commitId, 0);
    }
    PendingMutation mutation;
    try {
        // The version is given as 1, so the deletion text is the only thing that can't be read. It
        // has to throw, because treating it as absent would turn a deletion into an update.
        stale.remoteChange(mutation, Json{{"deletedAt", "yesterday"}}, 1);
        // Reached only when nothing was thrown; without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "an unreadable deletion time was taken";
    } catch (const FormatError& error) {
        EXPECT_EQ(error.message(), SyncPushStaleConflicts::deletedAtMessage);
    }
}

} // namespace
} // namespace quillory::testing
