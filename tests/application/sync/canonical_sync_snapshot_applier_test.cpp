/*
 * Feeds single pulled changes to the snapshot applier and checks what they leave in a real library
 * database. Each test prepares local rows, sync metadata and sometimes an unsent local mutation,
 * then applies a change with a chosen row version and compares the returned disposition with the
 * tables. The row version decides whether a change is news, and unsent local work decides whether
 * it is written directly, written after a copy was set aside, or staged as a conflict. The order
 * of preparation matters: marking a row as synced comes before recording a local change to it.
 */
#include "application/services/sync/canonical_sync_snapshot_applier.h"
#include "core/quillory_error.h"
#include "domain/records/conversations_table.h"
#include "domain/records/dialogs_table.h"
#include "domain/records/snippets_table.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/repositories/sync/local_sync_mutation_recorder.h"
#include "local_delete_purge_fixture.h"
#include "pulled_change.h"
#include "support/pulled_change_application.h"
#include "support/seeded_id_generator.h"
#include "support/sync_test_ids.h"

#include <gtest/gtest.h>

namespace quillory::testing {
namespace {

using Json = nlohmann::ordered_json;
using ApplyDisposition = SyncPullApplyDisposition;

// Stands for the local device in every apply() call. A change whose source device matches it is
// treated as an echo of this device's own work.
const QString kThisDevice = QStringLiteral("device-this");

// A complete, valid task that tests alter one field at a time. It names no project and no last
// activity, so the applier has to fill both in.
Json taskSnapshot(const char* title = "Remote title")
{
    return Json{{"title", title},    {"projectId", nullptr}, {"taskNotes", nullptr},
                {"status", "OPEN"},  {"pinned", false},      {"priority", 2},
                {"createdAt", 1000}, {"updatedAt", 2000},    {"completedAt", nullptr}};
}

// The conversation id ties the prompt to its task, so a test that expects the prompt to be written
// needs that task first.
Json promptSnapshot(const char* conversationId, const char* text)
{
    return Json{{"conversationId", conversationId},
                {"draftText", text},
                {"status", "OPEN"},
                {"sortOrder", 1},
                {"createdAt", 1000},
                {"updatedAt", 2000}};
}

// Carries one timestamp as a number and one as ISO-8601 text, so both accepted forms go through
// the applier. Two seconds after the epoch must be stored as 2000.
Json snippetSnapshot()
{
    return Json{{"includeInNewPrompts", true}, {"title", "Greeting"}, {"content", "Hello there"},
                {"includeOrder", 3},           {"createdAt", 1000},   {"updatedAt", "1970-01-01T00:00:02Z"}};
}

// Turns an ordinary change into a delete. The snapshot is empty because a delete carries no field
// values; the row version still has to be newer than the known one to count.
SyncPullChange tombstone(SyncEntityType type, const QString& id, qint64 rowVersion)
{
    SyncPullChange pulled = pulledChange(type, id, Json::object(), rowVersion);
    pulled.operation = QStringLiteral("deleteEntity");
    pulled.deletedAt = 4000;
    return pulled;
}

class CanonicalSyncSnapshotApplierTest : public LocalDeletePurgeFixture {
protected:
    // Drives the asynchronous apply to its end, so that the tables can be read as soon as the
    // disposition is returned.
    ApplyDisposition apply(const SyncPullChange& pulled)
    {
        return runToCompletion(
            testing::applyPulledChange(applier, kAccount, pulled, kThisDevice, QStringLiteral("This Mac")));
    }

    // Returns the message of a QuilloryError, or an empty string when the change went through,
    // which cannot equal any expected message. Other exception types pass through and fail the
    // test.
    QString applyFailure(const SyncPullChange& pulled)
    {
        try {
            apply(pulled);
        } catch (const QuilloryError& error) {
            return error.message();
        }
        return QString();
    }

    // Leaves an unsent mutation, which makes the entity dirty. The changed field is the same for
    // every entity type, since the tests look at the mutation's existence and state rather than
    // its content. A delete also sets the pending-delete mark.
    void recordLocalChange(SyncEntityType type, const QString& id,
                           PendingMutationOperation operation = PendingMutationOperation::update)
    {
        library_.write<void>([=, this](WriteContext& context) {
            recorder.recordMutation(context, {.entityType = type,
                                              .entityId = id,
                                              .operation = operation,
                                              .changedFields = Json{{"draftText", "local"}},
                                              .accountId = kAccount,
                                              .pendingDelete = operation == PendingMutationOperation::deleteEntity});
        });
    }

    // Empty when the row does not exist, which the delete tests rely on. Each call reads the table
    // again.
    std::optional<Conversation> task(const QString& id)
    {
        return library_.read<std::optional<Conversation>>([id](SqliteConnection& connection) {
            return TableOperations<ConversationsTable>(connection).selectByKey({id});
        });
    }

    std::optional<Dialog> prompt(const QString& id)
    {
        return library_.read<std::optional<Dialog>>(
            [id](SqliteConnection& connection) { return TableOperations<DialogsTable>(connection).selectByKey({id}); });
    }

    // Returns any single integer a query yields, so it also serves for timestamps, flags and order
    // values.
    qint64 count(const QString& sql, const std::vector<SqlValue>& parameters = {})
    {
        return library_.scalar(sql, parameters);
    }

    // The fixed seed makes generated ids repeatable. It is declared before the recorder and the
    // applier because members are initialised in declaration order and both are given it.
    SeededIdGenerator seededIds{7};
    LocalSyncMutationRecorder recorder{library_.database(), seededIds, library_.clock()};
    CanonicalSyncSnapshotApplier applier{library_.database(), seededIds, library_.clock(), purge()};
};

// Parents come before children: the task has to exist before the prompt written under it. The
// checks afterwards cover what the applier derives beyond the snapshot, such as names, summaries,
// search entries and sync metadata.
TEST_F(CanonicalSyncSnapshotApplierTest, WritesEachSupportedTypeUnderTheServersId)
{
    EXPECT_EQ(apply(pulledChange(SyncEntityType::project, QStringLiteral("srv-project"),
                                 Json{{"name", "Work"}, {"createdAt", 1000}, {"updatedAt", 2000}})),
              ApplyDisposition::applied);
    // A title of blanks is stored as sent, while the derived title falls back to the placeholder.
    EXPECT_EQ(apply(pulledChange(SyncEntityType::conversation, QStringLiteral("srv-task"), taskSnapshot("   "))),
              ApplyDisposition::applied);
    EXPECT_EQ(apply(pulledChange(SyncEntityType::dialog, QStringLiteral("srv-prompt"),
                                 promptSnapshot("srv-task", "needle in the prompt"))),
              ApplyDisposition::applied);
    EXPECT_EQ(apply(pulledChange(SyncEntityType::snippet, QStringLiteral("srv-snippet"), snippetSnapshot())),
              ApplyDisposition::applied);

    EXPECT_EQ(library_.text(QStringLiteral("SELECT normalized_name FROM projects WHERE id = 'srv-project'")),
              QStringLiteral("work"));
    const Conversation written = task(QStringLiteral("srv-task")).value();
    // The snapshot's null project becomes the reserved project, so a task is not left without one.
    EXPECT_EQ(written.projectId, QStringLiteral("project_no_project"));
    EXPECT_EQ(written.title, QStringLiteral("   "));
    EXPECT_EQ(written.derivedTitle, QStringLiteral("Untitled conversation"));
    EXPECT_EQ(written.lastActivityAt, 2000) << "no last activity: the update time";
    EXPECT_EQ(written.dialogCount, 1) << "the summary follows the prompt written under it";
    // Search entries must be written with the row, or a pulled prompt could not be found by its
    // text.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dialog_fts WHERE dialog_fts MATCH 'needle'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snippet_fts WHERE snippet_fts MATCH 'hello'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT updated_at FROM snippets WHERE id = 'srv-snippet'")), 2000);
    EXPECT_EQ(count(QStringLiteral("SELECT include_order FROM snippets WHERE id = 'srv-snippet'")), 3);
    // One clean metadata row at version 1 for each of the project, task, prompt and snippet.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM entity_sync_meta WHERE last_known_server_row_version = 1 "
                                   "AND dirty = 0")),
              4);
    EXPECT_TRUE(library_.mutationsFor(QStringLiteral("srv-task")).empty()) << "nothing goes back to the server";

    // Version 1 is already recorded, and an equal version counts as stale, so a repeated pull
    // changes nothing.
    EXPECT_EQ(apply(pulledChange(SyncEntityType::conversation, QStringLiteral("srv-task"), taskSnapshot())),
              ApplyDisposition::skippedStale)
        << "the same row version again";
}

// A remote update replaces the fields the server owns. The version counter of a prompt and the
// archive time of a task belong to this device and must survive it.
TEST_F(CanonicalSyncSnapshotApplierTest, LocalColumnsSurviveARemoteUpdate)
{
    library_.insertConversation(QStringLiteral("task-a"));
    library_.insertConversation(QStringLiteral("task-b"));
    library_.archiveConversation(QStringLiteral("task-a"));
    library_.insertDialog({.id = QStringLiteral("prompt-1"),
                           .conversationId = QStringLiteral("task-a"),
                           .currentVersionNumber = 4,
                           .draftText = QStringLiteral("old")});
    // Records both rows as clean at version 1, so the version 2 changes below count as newer and
    // meet no local conflict.
    library_.markSynced(QStringLiteral("dialog"), QStringLiteral("prompt-1"), 1);
    library_.markSynced(QStringLiteral("conversation"), QStringLiteral("task-a"), 1);

    Json moved = promptSnapshot("task-b", "moved");
    // The server's 9 differs from the local 4, so taking it over would be visible.
    moved["currentVersionNumber"] = 9;
    EXPECT_EQ(apply(pulledChange(SyncEntityType::dialog, QStringLiteral("prompt-1"), moved, 2)),
              ApplyDisposition::applied);
    EXPECT_EQ(prompt(QStringLiteral("prompt-1"))->currentVersionNumber, 4);
    // A move has to refresh the summaries of both tasks: the old one drops to 0 and the new one
    // rises to 1.
    EXPECT_EQ(task(QStringLiteral("task-a"))->dialogCount, 0);
    EXPECT_EQ(task(QStringLiteral("task-b"))->dialogCount, 1);

    EXPECT_EQ(apply(pulledChange(SyncEntityType::conversation, QStringLiteral("task-a"), taskSnapshot(), 2)),
              ApplyDisposition::applied);
    // The snapshot has no archive field, and its absence must not be read as a request to clear
    // the time.
    EXPECT_TRUE(task(QStringLiteral("task-a"))->archivedAt) << "archiving is this device's own";
}

TEST_F(CanonicalSyncSnapshotApplierTest, SnapshotFieldsOfTheWrongTypeFailTheChange)
{
    // Each case spoils one field of an otherwise valid snapshot and names the exact message, which
    // tells required fields from those that also accept null.
    const struct {
        SyncEntityType type;
        const char* key;
        Json value;
        QString failure;
    } cases[] = {
        {SyncEntityType::snippet, "includeInNewPrompts", "yes",
         QStringLiteral("sync pull snapshot field \"includeInNewPrompts\" must be a boolean.")},
        {SyncEntityType::snippet, "createdAt", 1.5,
         QStringLiteral("sync pull snapshot field \"createdAt\" must be an integer or ISO-8601 timestamp.")},
        {SyncEntityType::snippet, "createdAt", "",
         QStringLiteral("sync pull snapshot field \"createdAt\" must be an integer or ISO-8601 timestamp.")},
        {SyncEntityType::conversation, "projectId", 5,
         QStringLiteral("sync pull field \"projectId\" must be a string or null.")},
        {SyncEntityType::conversation, "priority", "high",
         QStringLiteral("sync pull snapshot field \"priority\" must be an integer.")},
        {SyncEntityType::dialog, "completedAt", true,
         QStringLiteral("sync pull snapshot field \"completedAt\" must be an integer, ISO-8601 timestamp, or null.")},
    };
    // The parent of the prompt case, so that the spoiled field is the only thing wrong with it.
    library_.insertConversation(QStringLiteral("task-1"));
    for (const auto& testCase : cases) {
        // Picks the valid starting snapshot for the entity type of the case.
        Json snapshot = testCase.type == SyncEntityType::snippet  ? snippetSnapshot()
                        : testCase.type == SyncEntityType::dialog ? promptSnapshot("task-1", "text")
                                                                  : taskSnapshot();
        // Replaces the field or adds it: "completedAt" is not part of the prompt snapshot and is
        // only brought in here.
        snapshot[testCase.key] = testCase.value;
        EXPECT_EQ(applyFailure(pulledChange(testCase.type, QStringLiteral("broken"), snapshot)), testCase.failure);
    }
    // All cases share this id, so one query covers them together.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM entity_sync_meta WHERE entity_id = 'broken'")), 0)
        << "a failed change leaves nothing behind";

    // A floating-point number without a fraction is accepted as an integer: 12.0 is stored as 12,
    // while 1.5 is refused above.
    Json integral = snippetSnapshot();
    integral["createdAt"] = 12.0;
    EXPECT_EQ(apply(pulledChange(SyncEntityType::snippet, QStringLiteral("integral"), integral)),
              ApplyDisposition::applied);
    EXPECT_EQ(count(QStringLiteral("SELECT created_at FROM snippets WHERE id = 'integral'")), 12);
}

// An unsupported change is an expected outcome, not an error: the applier returns a disposition
// and writes nothing, so the rest of a pull can go on.
TEST_F(CanonicalSyncSnapshotApplierTest, SkipsWhatItMustNotApplyWithAWarning)
{
    // Two ways to be unsupported: a tag is a known type without an applier, while the second
    // change has a type name that maps to no known type.
    SyncPullChange tag = pulledChange(SyncEntityType::tag, QStringLiteral("tag-1"), Json{{"name", "x"}});
    SyncPullChange unknown = pulledChange(SyncEntityType::tag, QStringLiteral("thing-1"), Json::object());
    unknown.entityType = std::nullopt;
    unknown.rawEntityType = QStringLiteral("gadget");
    EXPECT_EQ(apply(tag), ApplyDisposition::skippedUnsupported);
    EXPECT_EQ(apply(unknown), ApplyDisposition::skippedUnsupported);
    const QStringList warnings = logLinesWith(QStringLiteral("sync pull skipped unsupported entity type"));
    ASSERT_EQ(warnings.size(), 2);
    // The warning must carry enough detail to identify the skipped change.
    for (const char* detail : {"\"entityType\":\"tag\"", "\"entityId\":\"tag-1\"", "\"operation\":\"upsert\"",
                               "\"commitId\":1", "\"rowVersion\":1", "\"isDeleted\":false"}) {
        EXPECT_TRUE(warnings[0].contains(QLatin1String(detail))) << detail << " in " << warnings[0].toStdString();
    }

    // Every unassigned task lives in the reserved project: no remote change of it, a rename or a
    // delete, changes anything.
    library_.insertConversation(QStringLiteral("unassigned"));
    // The version is newer than anything known here, so the refusal comes from the reserved id and
    // not from staleness.
    EXPECT_EQ(apply(pulledChange(SyncEntityType::project, QStringLiteral("project_no_project"),
                                 Json{{"name", "Renamed"}, {"createdAt", 1}, {"updatedAt", 2}}, 2)),
              ApplyDisposition::skippedUnsupported);
    EXPECT_EQ(apply(tombstone(SyncEntityType::project, QStringLiteral("project_no_project"), 3)),
              ApplyDisposition::skippedUnsupported);
    EXPECT_TRUE(task(QStringLiteral("unassigned")));
    EXPECT_EQ(library_.text(QStringLiteral("SELECT name FROM projects WHERE id = 'project_no_project'")),
              QStringLiteral("[No project]"));
    // Not even the row version is recorded for the reserved project.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM entity_sync_meta WHERE entity_id = 'project_no_project'")), 0);
}

// The local task has an unsent edit when a newer version arrives. Both are kept: the remote
// version takes the original id, and the local one lives on as a new task with its prompts and a
// note of where it came from.
TEST_F(CanonicalSyncSnapshotApplierTest, DirtyLocalTaskIsCopiedAsideBeforeTheRemoteVersionIsWritten)
{
    library_.insertConversation(QStringLiteral("task-1"), QStringLiteral("project_no_project"), QStringLiteral("Mine"));
    library_.insertDialog({.id = QStringLiteral("prompt-1"), .conversationId = QStringLiteral("task-1")});
    library_.insertDialog({.id = QStringLiteral("prompt-2"), .conversationId = QStringLiteral("task-1")});
    library_.markSynced(QStringLiteral("conversation"), QStringLiteral("task-1"), 1);
    // Has to follow markSynced, since the task must be dirty on top of a known version 1 for
    // version 2 to conflict with it.
    recordLocalChange(SyncEntityType::conversation, QStringLiteral("task-1"));

    const SyncPullChange remote =
        pulledChange(SyncEntityType::conversation, QStringLiteral("task-1"), taskSnapshot(), 2);
    EXPECT_EQ(apply(remote), ApplyDisposition::applied);

    EXPECT_EQ(task(QStringLiteral("task-1"))->title, QStringLiteral("Remote title"));
    // The id of the copy is generated, so the test finds the copy through the task it came from.
    const QString copyId =
        library_.text(QStringLiteral("SELECT id FROM conversations WHERE conflict_origin_conversation_id = 'task-1'"));
    // The copy keeps the local title and records its origin, this device and the reason for the
    // conflict.
    const Conversation copy = task(copyId).value();
    EXPECT_EQ(copy.title, QStringLiteral("Mine"));
    EXPECT_EQ(copy.conflictGroupId, QStringLiteral("task-1"));
    EXPECT_EQ(copy.conflictSourceDeviceId, kThisDevice);
    EXPECT_EQ(copy.conflictSourceDeviceName, QStringLiteral("This Mac"));
    EXPECT_EQ(copy.conflictReason, QStringLiteral("stale_row_version"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM conflict_fork_jobs WHERE status = 'completed' AND "
                                   "forked_conversation_id = ?"),
                    {copyId}),
              1);
    // The copy is new to the server, so its creation has to be queued for sending.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM pending_mutations WHERE entity_id = ? AND operation = "
                                   "'create' AND status = 'queued'"),
                    {copyId}),
              1);
    // Creations for both copied prompts are recorded too, but as blocked, unlike that of the task
    // they belong to.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM pending_mutations WHERE entity_type = 'dialog' AND "
                                   "operation = 'create' AND status = 'blocked'")),
              2);
    // The edit now lives in the copy. Left queued for the original id, it would be sent over the
    // remote version.
    EXPECT_TRUE(library_.mutationsFor(QStringLiteral("task-1")).empty());

    // The remote version was recorded along with the copy, so the repeat is stale before any
    // conflict handling starts.
    EXPECT_EQ(apply(remote), ApplyDisposition::skippedStale);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM conversations WHERE conflict_origin_conversation_id = "
                                   "'task-1'")),
              1)
        << "the same change again makes no second copy";
}

// An echo reports a change this device sent earlier. Writing its snapshot would undo what was
// typed since, so only the known server version moves forward.
TEST_F(CanonicalSyncSnapshotApplierTest, ThisDevicesEchoOnlyRebasesItsQueuedWork)
{
    library_.insertConversation(QStringLiteral("task-1"));
    library_.insertDialog({.id = QStringLiteral("prompt-1"),
                           .conversationId = QStringLiteral("task-1"),
                           .draftText = QStringLiteral("typed here")});
    library_.markSynced(QStringLiteral("dialog"), QStringLiteral("prompt-1"), 1);
    recordLocalChange(SyncEntityType::dialog, QStringLiteral("prompt-1"));

    // The device id has blanks around it and still has to match this device. The version rises
    // from 1 to 3.
    EXPECT_EQ(apply(pulledChange(SyncEntityType::dialog, QStringLiteral("prompt-1"), promptSnapshot("task-1", "echo"),
                                 3, QStringLiteral(" device-this "))),
              ApplyDisposition::applied);
    EXPECT_EQ(prompt(QStringLiteral("prompt-1"))->draftText, QStringLiteral("typed here"));
    const std::vector<PendingMutation> pending = library_.mutationsFor(QStringLiteral("prompt-1"));
    ASSERT_EQ(pending.size(), 1U);
    // The waiting edit is moved onto version 3. With its old base of 1 it would go out as a change
    // to an outdated version.
    EXPECT_EQ(pending[0].baseRowVersion, 3);
    // The edit has not been sent yet, so the entity stays dirty and keeps pointing at that
    // mutation.
    EXPECT_EQ(count(QStringLiteral("SELECT dirty FROM entity_sync_meta WHERE entity_id = 'prompt-1'")), 1);
    EXPECT_EQ(library_.text(QStringLiteral("SELECT last_queued_mutation_id FROM entity_sync_meta WHERE entity_id = "
                                           "'prompt-1'")),
              pending[0].clientMutationId);
}

// Two conflicts in which no local copy is made: an unsent delete holds no content to keep, and an
// unsent snippet edit gives way to the server. In both the local mutation is dropped so that it
// cannot be sent later.
TEST_F(CanonicalSyncSnapshotApplierTest, RemoteVersionWinsOverALocalDeleteOrAnUnsentSnippetEdit)
{
    library_.insertConversation(QStringLiteral("task-1"));
    library_.markSynced(QStringLiteral("conversation"), QStringLiteral("task-1"), 1);
    recordLocalChange(SyncEntityType::conversation, QStringLiteral("task-1"), PendingMutationOperation::deleteEntity);
    EXPECT_EQ(apply(pulledChange(SyncEntityType::conversation, QStringLiteral("task-1"), taskSnapshot(), 2)),
              ApplyDisposition::applied);
    EXPECT_TRUE(library_.mutationsFor(QStringLiteral("task-1")).empty());
    EXPECT_EQ(task(QStringLiteral("task-1"))->title, QStringLiteral("Remote title"));
    // The delete mark has to go as well, or the restored task would still count as about to be
    // deleted.
    EXPECT_EQ(count(QStringLiteral("SELECT pending_delete FROM entity_sync_meta WHERE entity_id = 'task-1'")), 0);

    // Creates the snippet and records version 1 in one step, so no markSynced call is needed
    // before the local edit.
    apply(pulledChange(SyncEntityType::snippet, QStringLiteral("snippet-1"), snippetSnapshot(), 1));
    recordLocalChange(SyncEntityType::snippet, QStringLiteral("snippet-1"));
    Json newer = snippetSnapshot();
    newer["content"] = "Remote words";
    EXPECT_EQ(apply(pulledChange(SyncEntityType::snippet, QStringLiteral("snippet-1"), newer, 2)),
              ApplyDisposition::applied);
    EXPECT_TRUE(library_.mutationsFor(QStringLiteral("snippet-1")).empty());
    EXPECT_EQ(library_.text(QStringLiteral("SELECT content FROM snippets WHERE id = 'snippet-1'")),
              QStringLiteral("Remote words"));
    // Neither conflict may be left for the user to decide.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM conflict_staging")), 0);
}

// When the local side cannot be copied, the remote version is not written. The conflict is staged
// instead, with a picture of what is known locally.
TEST_F(CanonicalSyncSnapshotApplierTest, ConflictIsStagedWithTheLocalPictureWhenNoCopyCanBeMade)
{
    // Local edits of a task whose row is gone: nothing to copy.
    library_.insertConversation(QStringLiteral("task-gone"));
    // Recorded while the task still exists; the row is then deleted directly, which leaves the
    // mutation behind.
    recordLocalChange(SyncEntityType::conversation, QStringLiteral("task-gone"));
    library_.write<void>([](WriteContext& context) {
        context.connection().execute(QStringLiteral("DELETE FROM conversations WHERE id = 'task-gone'"));
        // Makes the stored payload unparsable, to show that building the picture gets past it.
        context.connection().execute(QStringLiteral(
            "UPDATE pending_mutations SET changed_fields_json = 'not json' WHERE entity_id = 'task-gone'"));
    });

    EXPECT_EQ(apply(pulledChange(SyncEntityType::conversation, QStringLiteral("task-gone"), taskSnapshot(), 2)),
              ApplyDisposition::stagedConflict);
    // The staging id is put together from the kind of conflict, the entity type and the entity id,
    // so the row can be addressed directly.
    const QString local = library_.text(QStringLiteral(
        "SELECT local_snapshot_json FROM conflict_staging WHERE id = 'pull-staleWrite:conversation:task-gone'"));
    const Json parsed = Json::parse(local.toStdString());
    // Json is the ordered type, so begin() gives the first key as it was written and not the first
    // in the alphabet.
    EXPECT_EQ(parsed.begin().key(), "autoForkFallbackRepair");
    EXPECT_TRUE(parsed["entity"].is_null());
    // The mutation is still listed, with an empty object in place of the fields that could not be
    // read.
    EXPECT_EQ(parsed["pendingMutations"][0]["changedFields"], Json::object()) << "a corrupt payload never blocks";
    // The reason is kept in the sync metadata too, next to the entity it concerns.
    EXPECT_EQ(library_.text(QStringLiteral("SELECT last_conflict_code FROM entity_sync_meta WHERE entity_id = "
                                           "'task-gone'")),
              QStringLiteral("remote_change_while_local_dirty"));
    EXPECT_FALSE(task(QStringLiteral("task-gone"))) << "the remote version waits for the user";
}

// A barrier records that the server confirmed a delete at version 4. Older snapshots may still
// arrive and must not bring the entity back.
TEST_F(CanonicalSyncSnapshotApplierTest, AcknowledgedDeleteSupersedesOlderSnapshots)
{
    library_.write<void>([](WriteContext& context) {
        // Written directly to the table, so the test needs no real delete beforehand.
        context.connection().execute(QStringLiteral(
            "INSERT INTO acknowledged_delete_barriers (account_id, entity_type, entity_id, "
            "deletion_root_entity_type, deletion_root_entity_id, resolved_root_row_version, acknowledged_at) "
            "VALUES ('account-1', 'conversation', 'task-deleted', 'conversation', 'task-deleted', 4, 900)"));
    });
    // Version 3 is below the barrier's 4. There is no local task to compare with, so only the
    // barrier can make this change stale.
    EXPECT_EQ(apply(pulledChange(SyncEntityType::conversation, QStringLiteral("task-deleted"), taskSnapshot(), 3)),
              ApplyDisposition::skippedStale);
    EXPECT_FALSE(task(QStringLiteral("task-deleted")));
    EXPECT_EQ(logLinesWith(QStringLiteral("sync pull skipped snapshot superseded by acknowledged delete")).size(), 1);

    // A prompt of the deleted task becomes a further target of the same root, then its tombstone
    // takes the barrier rows away.
    EXPECT_EQ(apply(pulledChange(SyncEntityType::dialog, QStringLiteral("prompt-under"),
                                 promptSnapshot("task-deleted", "late"), 2)),
              ApplyDisposition::skippedStale);
    // Two rows: the task itself and the prompt that was just added under the same root.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM acknowledged_delete_barriers WHERE deletion_root_entity_id "
                                   "= 'task-deleted'")),
              2);
    // Version 5 is past the barrier, so the server's own delete has arrived and all rows of this
    // root can go, including the prompt's.
    EXPECT_EQ(apply(tombstone(SyncEntityType::conversation, QStringLiteral("task-deleted"), 5)),
              ApplyDisposition::applied);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM acknowledged_delete_barriers")), 0);
}

// The task itself is clean and only its prompt has unsent text. Deleting the task takes the prompt
// along, so the dirty state of children has to be checked before the delete.
TEST_F(CanonicalSyncSnapshotApplierTest, RemoteDeleteOfATaskWithAnUnsentPromptKeepsACopy)
{
    library_.insertConversation(QStringLiteral("task-1"));
    library_.insertDialog({.id = QStringLiteral("prompt-1"),
                           .conversationId = QStringLiteral("task-1"),
                           .draftText = QStringLiteral("unsent")});
    library_.markSynced(QStringLiteral("conversation"), QStringLiteral("task-1"), 1);
    library_.markSynced(QStringLiteral("dialog"), QStringLiteral("prompt-1"), 1);
    // Only the prompt becomes dirty; the task stays clean at version 1, so the tombstone with
    // version 2 is newer.
    recordLocalChange(SyncEntityType::dialog, QStringLiteral("prompt-1"));

    EXPECT_EQ(apply(tombstone(SyncEntityType::conversation, QStringLiteral("task-1"), 2)), ApplyDisposition::applied);
    // Both original rows are gone, so the text found below can only come from the copy.
    EXPECT_FALSE(task(QStringLiteral("task-1")));
    EXPECT_FALSE(prompt(QStringLiteral("prompt-1")));
    // Looks the prompt up through its new task, which proves that the copy has a parent and
    // carries the reason for the remote delete.
    EXPECT_EQ(library_.text(QStringLiteral("SELECT d.draft_text FROM dialogs d JOIN conversations c ON c.id = "
                                           "d.conversation_id WHERE c.conflict_reason = "
                                           "'remote_deleted_conversation'")),
              QStringLiteral("unsent"));
}

} // namespace
} // namespace quillory::testing
