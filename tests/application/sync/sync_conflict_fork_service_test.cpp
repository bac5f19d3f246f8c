/*
 * Tests how a sync conflict is resolved by forking: the local task is copied under a new id,
 * creates for the copy are queued for push, and the original's pending edits are dropped. Each
 * test shapes rows in a test library, records pending mutations where it needs them, runs the fork
 * inside one write transaction and reads the tables back. Every fork is tied to a job whose id is
 * built from the conflict's details, so tests that want a second copy of the same task must change
 * the remote row version. The last test covers the clean-up of the device name stored on a copy.
 */
#include "application/services/sync/conflict_source_device_name.h"
#include "application/services/sync/sync_conflict_fork_service.h"
#include "core/quillory_error.h"
#include "domain/records/conflict_fork_jobs_table.h"
#include "domain/records/conversations_table.h"
#include "domain/records/dialog_versions_table.h"
#include "domain/records/dialogs_table.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/repositories/sync/local_sync_mutation_recorder.h"
#include "support/seeded_id_generator.h"
#include "support/sync_test_ids.h"
#include "support/test_library_database.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace quillory::testing {
namespace {

using Scope = SyncConflictForkCleanupScope;

const QString kDevice = QStringLiteral("device-this");

// A library with one task ("task-1") that this device has edited since the server last saw it.
class SyncConflictForkServiceTest : public ::testing::Test {
protected:
    // The clock is fixed so that the copy's conflictCreatedAt can be compared exactly. The task
    // starts in project_no_project, which is also where a copy lands when its own project can't
    // take it.
    SyncConflictForkServiceTest()
    {
        library.clock().setNowMs(1'700'000'000'000);
        library.insertConversation(QStringLiteral("task-1"), QStringLiteral("project_no_project"),
                                   QStringLiteral("Original"));
    }

    // Describes one conflict, by default on the task itself. Two calls with the same arguments
    // describe the same conflict and therefore lead to the same job; change remoteRowVersion to
    // get a separate one. The device name is padded with spaces so that trimming shows in the
    // result.
    SyncConflictForkService::Request request(const QString& entityId = QStringLiteral("task-1"),
                                             SyncEntityType type = SyncEntityType::conversation,
                                             Scope scope = Scope::conversationOnly)
    {
        return {.accountId = kAccount,
                .cleanupScope = scope,
                .conflictKind = QStringLiteral("stale_row_version"),
                .conflictReason = QStringLiteral("stale_row_version"),
                .entityId = entityId,
                .entityType = type,
                .remoteCommitId = 7,
                .remoteRowVersion = 4,
                .sourceDeviceId = kDevice,
                .sourceDeviceName = QStringLiteral("  Work laptop  ")};
    }

    // Runs the service inside a write transaction, which its method expects the caller to have
    // opened. The result is empty when there is no task to copy, and an exception from the service
    // reaches the test.
    std::optional<QString> fork(const SyncConflictForkService::Request& forkRequest)
    {
        return library.write<std::optional<QString>>([this, forkRequest](WriteContext& context) {
            return service.forkConflictedEntityInCurrentTransaction(context, forkRequest);
        });
    }

    // Records a local edit as the app would, leaving a pending mutation and sync metadata for the
    // fork to clear. For deleteEntity it also sets pendingDelete, which is what makes the fork
    // leave a prompt out of the copy.
    void recordUpdate(SyncEntityType type, const QString& id,
                      PendingMutationOperation operation = PendingMutationOperation::update)
    {
        library.write<void>([=, this](WriteContext& context) {
            nlohmann::ordered_json fields = nlohmann::ordered_json::object();
            fields["title"] = "edited";
            recorder.recordMutation(context, {.entityType = type,
                                              .entityId = id,
                                              .operation = operation,
                                              .changedFields = fields,
                                              .accountId = kAccount,
                                              .pendingDelete = operation == PendingMutationOperation::deleteEntity});
        });
    }

    // Writes the given columns straight to the row without recording a mutation, so the change
    // adds no pending work that a test would have to account for.
    void setConversation(const QString& id, const ConversationsCompanion& values)
    {
        library.write<void>([=](WriteContext& context) {
            TableOperations<ConversationsTable>(context.connection()).updateByKey({id}, values);
        });
    }

    Conversation conversation(const QString& id)
    {
        // A missing row makes value() throw, so the test fails here instead of comparing against
        // an empty conversation.
        return library
            .read<std::optional<Conversation>>([id](SqliteConnection& connection) {
                return TableOperations<ConversationsTable>(connection).selectByKey({id});
            })
            .value();
    }

    std::vector<Dialog> dialogsOf(const QString& conversationId)
    {
        return library.read<std::vector<Dialog>>([conversationId](SqliteConnection& connection) {
            return TableOperations<DialogsTable>(connection)
                .select(QStringLiteral("conversation_id = ?"), {conversationId}, QStringLiteral("sort_order"));
        });
    }

    // Parsed into ordered_json because a test compares the order of the keys, which the plain json
    // type would sort.
    nlohmann::ordered_json changedFields(const PendingMutation& mutation)
    {
        return nlohmann::ordered_json::parse(mutation.changedFieldsJson.toStdString());
    }

    // Order matters: members are constructed top to bottom, and the service and the recorder are
    // built from the library's database and clock and from the id generator, so those must come
    // first.
    TestLibraryDatabase library;
    SeededIdGenerator ids{42};
    SyncConflictForkService service{library.database(), ids, library.clock()};
    LocalSyncMutationRecorder recorder{library.database(), ids, library.clock()};
};

TEST_F(SyncConflictForkServiceTest, CopiesTheWholeTaskIntoThePackAndQueuesItsCreates)
{
    library.insertDialog({.id = QStringLiteral("prompt-1"),
                          .conversationId = QStringLiteral("task-1"),
                          .status = QStringLiteral("OPEN"),
                          .draftText = QStringLiteral("first draft"),
                          .sortOrder = 1});
    library.insertDialog({.id = QStringLiteral("prompt-2"),
                          .conversationId = QStringLiteral("task-1"),
                          .draftText = QStringLiteral("going away"),
                          .sortOrder = 2});
    // Three versions with distinct texts let the test check both that all of them are copied and
    // that number 3 still goes with "text 3".
    for (qint64 number = 1; number <= 3; ++number) {
        library.insertVersion(QStringLiteral("prompt-1"), number, QStringLiteral("text %1").arg(number));
    }
    library.write<void>([](WriteContext& context) {
        context.connection().executeScript(
            QStringLiteral("INSERT INTO tags (id, name, normalized_name, created_at, updated_at) VALUES "
                           "('tag-a', 'A', 'a', 1, 1), ('tag-b', 'B', 'b', 1, 1);"
                           "INSERT INTO dialog_tags (dialog_id, tag_id, created_at) VALUES "
                           "('prompt-1', 'tag-a', 5), ('prompt-1', 'tag-b', 6);"));
    });
    library.insertAttachment(QStringLiteral("attachment-1"), QStringLiteral("prompt-1"), QStringLiteral("a.png"));
    library.write<void>([](WriteContext& context) {
        context.connection().execute(QStringLiteral(
            "INSERT INTO attachment_local_cache (attachment_id, local_path, availability_state, created_at, "
            "updated_at) VALUES ('attachment-1', 'attachments/a.png', 'available', 1, 2)"));
    });
    recordUpdate(SyncEntityType::conversation, QStringLiteral("task-1"));
    recordUpdate(SyncEntityType::dialog, QStringLiteral("prompt-1"));
    // prompt-2 still has its row in the library; the pending delete alone must keep it out of the
    // copy.
    recordUpdate(SyncEntityType::dialog, QStringLiteral("prompt-2"), PendingMutationOperation::deleteEntity);

    // The subtree scope extends the clean-up to the task's prompts; the checks further down expect
    // the mutations of both prompts to be gone as well.
    const std::optional<QString> copyId =
        fork(request(QStringLiteral("task-1"), SyncEntityType::conversation, Scope::conversationSubtree));

    ASSERT_TRUE(copyId);
    const Conversation copy = conversation(*copyId);
    EXPECT_EQ(copy.title, QStringLiteral("Original"));
    EXPECT_EQ(copy.projectId, QStringLiteral("project_no_project"));
    // For a first copy the group and the origin are the same task. They part once a copy is itself
    // copied.
    EXPECT_EQ(copy.conflictGroupId, QStringLiteral("task-1"));
    EXPECT_EQ(copy.conflictOriginConversationId, QStringLiteral("task-1"));
    EXPECT_EQ(copy.conflictSourceDeviceId, kDevice);
    EXPECT_EQ(copy.conflictSourceDeviceName, QStringLiteral("Work laptop"));
    EXPECT_EQ(copy.conflictCreatedAt, library.clock().nowMs());
    EXPECT_EQ(copy.conflictReason, QStringLiteral("stale_row_version"));
    EXPECT_EQ(copy.dialogCount, 1) << "the summary is recomputed over the copied prompts";

    // The prompt pending delete stays behind; the other travels with its versions, tags and attachment.
    const std::vector<Dialog> copied = dialogsOf(*copyId);
    // Asserted rather than expected, because the lines below index copied[0].
    ASSERT_EQ(copied.size(), 1U);
    EXPECT_NE(copied[0].id, QStringLiteral("prompt-1"));
    EXPECT_EQ(copied[0].draftText, QStringLiteral("first draft"));
    EXPECT_EQ(
        library.scalar(QStringLiteral("SELECT COUNT(*) FROM dialog_versions WHERE dialog_id = ?"), {copied[0].id}), 3);
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM dialog_versions WHERE dialog_id = ? AND "
                                            "version_number = 3 AND text = 'text 3'"),
                             {copied[0].id}),
              1);
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM dialog_tags WHERE dialog_id = ?"), {copied[0].id}),
              2);
    // The copied attachment is a new row that keeps the original's storage path, so both rows
    // refer to the same stored file. The local cache entry is carried over too, and the copy
    // resolves to the same local path.
    EXPECT_EQ(library.text(QStringLiteral("SELECT storage_path FROM attachments WHERE dialog_id = ?"), {copied[0].id}),
              library.text(QStringLiteral("SELECT storage_path FROM attachments WHERE id = 'attachment-1'")));
    EXPECT_EQ(library.text(QStringLiteral("SELECT c.local_path FROM attachment_local_cache c JOIN attachments a ON "
                                          "a.id = c.attachment_id WHERE a.dialog_id = ?"),
                           {copied[0].id}),
              QStringLiteral("attachments/a.png"));
    // The copied prompt needs its own full-text row, or search would find the original but not the
    // copy.
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM dialog_fts WHERE dialog_id = ?"), {copied[0].id}), 1);

    // The copy's creates: the task's queued, the prompt's blocked behind it.
    const std::vector<PendingMutation> taskCreate = library.mutationsFor(*copyId);
    ASSERT_EQ(taskCreate.size(), 1U);
    EXPECT_EQ(taskCreate[0].status, PendingMutationStatus::queued);
    EXPECT_EQ(taskCreate[0].deviceId, kDevice);
    const nlohmann::ordered_json taskFields = changedFields(taskCreate[0]);
    std::vector<std::string> keys;
    for (const auto& [key, value] : taskFields.items()) {
        keys.push_back(key);
    }
    // Compares the exact set of fields and their order, so adding, dropping or moving a field in
    // the create payload fails here.
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "projectId", "title", "taskNotes", "status", "pinned", "priority", "createdAt", "updatedAt",
                        "lastActivityAt", "completedAt", "conflictGroupId", "conflictOriginConversationId",
                        "conflictSourceDeviceId", "conflictSourceDeviceName", "conflictCreatedAt", "conflictReason"}));
    const std::vector<PendingMutation> promptCreate = library.mutationsFor(copied[0].id);
    ASSERT_EQ(promptCreate.size(), 1U);
    EXPECT_EQ(promptCreate[0].status, PendingMutationStatus::blocked);
    // The prompt's create names the task's create as its dependency, since the prompt refers to a
    // conversation that has to exist first.
    EXPECT_EQ(promptCreate[0].dependencyMutationId, taskCreate[0].clientMutationId);
    EXPECT_EQ(changedFields(promptCreate[0])["conversationId"], copyId->toStdString());

    // The original's pending work is gone, the prompt pending delete's too, and all of it is clean.
    EXPECT_TRUE(library.mutationsFor(QStringLiteral("task-1")).empty());
    EXPECT_TRUE(library.mutationsFor(QStringLiteral("prompt-1")).empty());
    EXPECT_TRUE(library.mutationsFor(QStringLiteral("prompt-2")).empty());
    // Counts rows that are present and clean. A metadata row that was deleted instead of cleared
    // would bring the count below 3 and fail as well.
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM entity_sync_meta WHERE entity_id IN "
                                            "('task-1', 'prompt-1', 'prompt-2') AND dirty = 0 AND pending_delete = 0")),
              3);

    const ConflictForkJob job =
        library
            .read<std::optional<ConflictForkJob>>([](SqliteConnection& connection) {
                // The job id spells out the conflict from the request: remoteRowVersion 4 becomes
                // "row-4" and remoteCommitId 7 becomes "commit-7". Changing how the id is put
                // together would make a repeated conflict look new and produce another copy.
                return TableOperations<ConflictForkJobsTable>(connection)
                    .selectByKey({QStringLiteral("account-1:task-1:conversation:task-1:device-this:row-4:"
                                                 "commit-7:stale_row_version")});
            })
            .value();
    EXPECT_EQ(job.status, ConflictForkJobStatus::completed);
    EXPECT_EQ(job.forkedConversationId, copyId);

    // The same conflict again answers the same copy and writes nothing.
    const qint64 changesBefore = library.totalChanges();
    EXPECT_EQ(fork(request(QStringLiteral("task-1"), SyncEntityType::conversation, Scope::conversationSubtree)),
              copyId);
    EXPECT_EQ(library.totalChanges(), changesBefore);
}

TEST_F(SyncConflictForkServiceTest, PromptConflictFindsItsTaskOrTheFallback)
{
    library.insertDialog({.id = QStringLiteral("prompt-1"), .conversationId = QStringLiteral("task-1")});
    recordUpdate(SyncEntityType::dialog, QStringLiteral("prompt-1"));
    // The conflict names a prompt, but the copy is made of the task that owns it, found through
    // the prompt's conversation_id.
    const std::optional<QString> copyId =
        fork(request(QStringLiteral("prompt-1"), SyncEntityType::dialog, Scope::dialogOnly));
    ASSERT_TRUE(copyId);
    EXPECT_EQ(conversation(*copyId).conflictOriginConversationId, QStringLiteral("task-1"));
    EXPECT_TRUE(library.mutationsFor(QStringLiteral("prompt-1")).empty());

    SyncConflictForkService::Request gone =
        request(QStringLiteral("prompt-gone"), SyncEntityType::dialog, Scope::dialogOnly);
    EXPECT_FALSE(fork(gone)) << "a prompt gone locally without a fallback has no task to copy";
    gone.fallbackConversationId = QStringLiteral("task-1");
    // A row version other than the default 4 gives this attempt a job id of its own, apart from
    // the one made without a fallback.
    gone.remoteRowVersion = 9;
    const std::optional<QString> fallbackCopy = fork(gone);
    ASSERT_TRUE(fallbackCopy);
    EXPECT_EQ(conversation(*fallbackCopy).conflictOriginConversationId, QStringLiteral("task-1"));

    // A snippet belongs to no task, so the answer is empty and not an error.
    EXPECT_FALSE(fork(request(QStringLiteral("snippet-1"), SyncEntityType::snippet)));
    // A conversation conflict can't be combined with a clean-up limited to a prompt; the service
    // rejects the pair with an exception.
    EXPECT_THROW(fork(request(QStringLiteral("task-1"), SyncEntityType::conversation, Scope::dialogOnly)),
                 ArgumentError);
}

TEST_F(SyncConflictForkServiceTest, CopyOfACopyStaysInThePackOfTheFirstTask)
{
    const QString firstCopy = fork(request()).value();
    // The first copy is now the entity in conflict. Its different id is enough to make this a new
    // job, so the row version can stay the same.
    SyncConflictForkService::Request again = request(firstCopy);
    const QString secondCopy = fork(again).value();
    const Conversation copy = conversation(secondCopy);
    // The group id is inherited from the copied row, which keeps all copies in one pack, while the
    // origin points to the direct source.
    EXPECT_EQ(copy.conflictGroupId, QStringLiteral("task-1"));
    EXPECT_EQ(copy.conflictOriginConversationId, firstCopy);
}

TEST_F(SyncConflictForkServiceTest, CopyLandsOnlyInALiveProject)
{
    library.insertProject(QStringLiteral("live"), QStringLiteral("Live"));
    library.insertProject(QStringLiteral("archived"), QStringLiteral("Archived"));
    library.write<void>([](WriteContext& context) {
        context.connection().execute(QStringLiteral("UPDATE projects SET archived_at = 5 WHERE id = 'archived'"));
    });
    const struct {
        QString project;
        QString expected;
    } cases[] = {
        {QStringLiteral("live"), QStringLiteral("live")},
        {QStringLiteral("archived"), QStringLiteral("project_no_project")},
        {QStringLiteral("project_no_project"), QStringLiteral("project_no_project")},
    };
    // Raised before each fork, giving 11, 12 and 13. With an unchanged version the second case
    // would get the first case's copy back, along with its project.
    qint64 rowVersion = 10;
    for (const auto& testCase : cases) {
        setConversation(QStringLiteral("task-1"), {.projectId = testCase.project});
        SyncConflictForkService::Request forkRequest = request();
        forkRequest.remoteRowVersion = ++rowVersion;
        const QString copyId = fork(forkRequest).value();
        EXPECT_EQ(conversation(copyId).projectId, testCase.expected) << testCase.project.toStdString();
    }
}

TEST_F(SyncConflictForkServiceTest, CreateCarriesTheTitleTheServerNeeds)
{
    // The title sent to the server is the first that isn't blank after trimming: the stored title,
    // then the derived title, then a fixed text. "  Spaced  " is sent as "Spaced"; with a null
    // title "  From prompt  " is sent as "From prompt"; with both blank it is "Untitled
    // conversation".
    const struct {
        std::optional<QString> title;
        QString derivedTitle;
        std::string expected;
    } cases[] = {
        {QStringLiteral("  Spaced  "), QStringLiteral("ignored"), "Spaced"},
        {std::nullopt, QStringLiteral("  From prompt  "), "From prompt"},
        {QStringLiteral("   "), QStringLiteral("   "), "Untitled conversation"},
    };
    qint64 rowVersion = 10;
    for (const auto& testCase : cases) {
        // Wrapping the optional in Value marks the column as set even when it is null, so the
        // second case really clears the title left by the first.
        setConversation(QStringLiteral("task-1"),
                        {.title = Value<QString>(testCase.title), .derivedTitle = testCase.derivedTitle});
        SyncConflictForkService::Request forkRequest = request();
        forkRequest.remoteRowVersion = ++rowVersion;
        const QString copyId = fork(forkRequest).value();
        EXPECT_EQ(conversation(copyId).title, testCase.title) << "the local row keeps the title as stored";
        EXPECT_EQ(changedFields(library.mutationsFor(copyId).at(0))["title"], testCase.expected);
    }
}

TEST_F(SyncConflictForkServiceTest, CopyIsPinnedWhenAVisibleMemberOfThePackIs)
{
    library.insertConversation(QStringLiteral("member"));
    library.insertConversation(QStringLiteral("archived-member"));
    // Pinned and in the pack, but archived, so it must not pass its pin on to the copy.
    setConversation(QStringLiteral("archived-member"),
                    {.pinned = true, .archivedAt = qint64{5}, .conflictGroupId = QStringLiteral("task-1")});
    SyncConflictForkService::Request first = request();
    EXPECT_FALSE(conversation(fork(first).value()).pinned) << "an archived pinned member does not count";

    // This member joins the pack only now, after the first fork, and is not archived, so it is the
    // one that turns the second copy pinned.
    setConversation(QStringLiteral("member"), {.pinned = true, .conflictGroupId = QStringLiteral("task-1")});
    SyncConflictForkService::Request second = request();
    second.remoteRowVersion = 5;
    EXPECT_TRUE(conversation(fork(second).value()).pinned);
}

TEST(ConflictSourceDeviceNameTest, IsTrimmedAndCutWithoutSplittingACharacter)
{
    // One character outside the basic plane, which takes two UTF-16 units in a QString.
    const QString pair = QString::fromUtf16(u"\U0001F600");
    // The limit is 255 UTF-16 units. With 254 letters the pair would fill units 255 and 256, so a
    // plain cut would leave half a character; the whole pair goes and 254 units remain. With 253
    // letters the pair ends exactly at 255 and stays, and just the "b" is cut. A blank name gives
    // no value instead of an empty string.
    const struct {
        QString name;
        std::optional<QString> expected;
    } cases[] = {
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral(" Laptop "), QStringLiteral("Laptop")},
        {QString(300, QLatin1Char('a')), QString(255, QLatin1Char('a'))},
        {QString(254, QLatin1Char('a')) + pair, QString(254, QLatin1Char('a'))},
        {QString(253, QLatin1Char('a')) + pair + QStringLiteral("b"), QString(253, QLatin1Char('a')) + pair},
    };
    for (const auto& testCase : cases) {
        // Prints the input's length on failure, since the long names differ mainly in that.
        EXPECT_EQ(normalizeConflictSourceDeviceName(testCase.name), testCase.expected) << testCase.name.size();
    }
}

} // namespace
} // namespace quillory::testing
