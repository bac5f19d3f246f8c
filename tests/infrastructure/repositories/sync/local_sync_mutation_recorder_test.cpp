/*
 * Records local changes and checks the outbox row and the metadata row that result, both written
 * in the caller's write transaction. A typical test sets the known server version, records changes
 * to one dialog and reads both tables back. The returned id shows the outcome: a new id belongs to
 * a row of its own, while an earlier one names the row that the change was merged into, replaced
 * or cancelled by. Further tests make a recording fail and check that stored rows stay as they
 * were.
 */
#include "domain/records/conversations_table.h"
#include "infrastructure/repositories/sync/entity_sync_meta_repository.h"
#include "infrastructure/repositories/sync/json_format_error.h"
#include "infrastructure/repositories/sync/local_library_operation_lock_repository.h"
#include "infrastructure/repositories/sync/local_library_write_blocked_exception.h"
#include "infrastructure/repositories/sync/local_sync_mutation_recorder.h"
#include "infrastructure/repositories/sync/sync_test_fixture.h"

#include <gmock/gmock.h>

namespace quillory {
namespace {

using ::testing::ElementsAre;
using Json = nlohmann::ordered_json;

// Ids "id-1", "id-2", ... in the order the recorder draws them.
class SequentialIds final : public IdGenerator {
public:
    QString newId() override { return QStringLiteral("id-%1").arg(++issued_); }

private:
    int issued_ = 0;
};

// Entity id that the helpers below pair with the dialog type, so calls through them all concern
// the same entity.
const QString prompt = QStringLiteral("prompt-1");

class LocalSyncMutationRecorderTest : public testing::SyncTestFixture {
protected:
    // The operation and the pendingDelete flag are passed separately, and a delete needs both;
    // recordDelete sets them together.
    QString record(Operation operation, const Json& fields, Value<QString> dependency = {}, bool pendingDelete = false)
    {
        return library.write<QString>([&](WriteContext& context) {
            return recorder.recordMutation(context, {.entityType = SyncEntityType::dialog,
                                                     .entityId = prompt,
                                                     .operation = operation,
                                                     .changedFields = fields,
                                                     .dependencyMutationId = dependency,
                                                     .pendingDelete = pendingDelete});
        });
    }

    QString recordDelete(qint64 deletedAt)
    {
        return record(Operation::deleteEntity, Json{{"deletedAt", deletedAt}}, {}, true);
    }

    // Goes through an upsert that replaces the whole metadata row, so leaving out the account
    // stores none instead of keeping an earlier one.
    void knownAt(std::optional<qint64> version, const std::optional<QString>& account = std::nullopt)
    {
        library.write<void>([&](WriteContext& context) {
            EntitySyncMetaRepository(library.database(), library.clock())
                .upsertMetadata(context, SyncEntityType::dialog, prompt, account, version);
        });
    }

    // Lists rows whatever their status; the tests find failed rows here as well as queued ones.
    std::vector<PendingMutation> promptRows()
    {
        return library.read<std::vector<PendingMutation>>([this](SqliteConnection& connection) {
            return outbox.listForEntity(connection, SyncEntityType::dialog, prompt);
        });
    }

    // Must be declared before the recorder, which is constructed with it.
    SequentialIds idSource;
    LocalSyncMutationRecorder recorder{library.database(), idSource, library.clock()};
};

TEST_F(LocalSyncMutationRecorderTest, AFirstUpdateQueuesAgainstTheKnownServerVersion)
{
    knownAt(7, QStringLiteral("account-1"));

    const QString id = record(Operation::update, Json{{"title", "T"}});

    EXPECT_EQ(id, QStringLiteral("id-1"));
    const std::vector<PendingMutation> rows = promptRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].operation, Operation::update);
    EXPECT_EQ(rows[0].status, Status::queued);
    // The base version is copied from the metadata when the change is recorded, here 7.
    EXPECT_EQ(rows[0].baseRowVersion, 7);
    EXPECT_EQ(rows[0].changedFieldsJson, QStringLiteral(R"({"title":"T"})"));
    const EntitySyncMeta meta = *metadata(prompt);
    // Recording sets the dirty flag and the queued id, and leaves the version that was stored
    // before untouched.
    EXPECT_TRUE(meta.dirty);
    EXPECT_FALSE(meta.pendingDelete);
    EXPECT_EQ(meta.lastQueuedMutationId, id);
    EXPECT_EQ(meta.lastKnownServerRowVersion, 7);
    EXPECT_EQ(meta.accountId, QStringLiteral("account-1")) << "without an account given the stored one stays";
}

TEST_F(LocalSyncMutationRecorderTest, AGuardedChangeWithoutAKnownVersionIsStoredFailed)
{
    // A version can be unknown in two ways, with no metadata row at all or with a row that has
    // none, and both must end alike.
    for (const bool withMetadataRow : {false, true}) {
        SCOPED_TRACE(withMetadataRow ? "metadata without version" : "no metadata row");
        if (withMetadataRow) {
            // The failed row of the first pass has to go, because a further update without a
            // version would be merged into it and return its id instead of a new one.
            library.write<void>([this](WriteContext& context) {
                outbox.deleteMutationsForEntityInCurrentTransaction(context, SyncEntityType::dialog, prompt);
            });
            knownAt(std::nullopt);
        }

        const QString id = record(Operation::update, Json{{"title", "T"}});

        const PendingMutation stored = *row(id);
        // The change is kept in the outbox as failed instead of being refused, so the local edit
        // is recorded even though it has no base version to be pushed with.
        EXPECT_EQ(stored.status, Status::failed);
        EXPECT_EQ(stored.baseRowVersion, std::nullopt);
        EXPECT_EQ(stored.lastErrorCode, QStringLiteral("missing_base_row_version"));
        EXPECT_EQ(stored.lastErrorMessage,
                  QStringLiteral("Mutation requires a known server row version before it can be pushed."));
        const EntitySyncMeta meta = *metadata(prompt);
        EXPECT_TRUE(meta.dirty);
        EXPECT_EQ(meta.lastConflictCode, QStringLiteral("missing_base_row_version"));
        EXPECT_EQ(meta.lastQueuedMutationId, id);
    }
}

TEST_F(LocalSyncMutationRecorderTest, GuardedChangesWithoutAKnownVersionShareOneFailedRow)
{
    // The payload grows over the three calls: title becomes second, notes stays from the first,
    // and priority is added at the end.
    const QString first = record(Operation::update, Json{{"title", "first"}, {"notes", "n"}});
    const QString second = record(Operation::update, Json{{"title", "second"}});
    const QString third = record(Operation::update, Json{{"priority", 2}});

    EXPECT_EQ(second, first);
    EXPECT_EQ(third, first);
    const std::vector<PendingMutation> rows = promptRows();
    ASSERT_EQ(rows.size(), 1u) << "each editing pause must not add a row";
    EXPECT_EQ(rows[0].status, Status::failed);
    EXPECT_EQ(rows[0].lastErrorCode, QStringLiteral("missing_base_row_version"));
    EXPECT_EQ(rows[0].changedFieldsJson, QStringLiteral(R"({"title":"second","notes":"n","priority":2})"));
    EXPECT_EQ(metadata(prompt)->lastQueuedMutationId, first);
    EXPECT_EQ(metadata(prompt)->lastConflictCode, QStringLiteral("missing_base_row_version"));

    // Once the server version is known, the next change queues normally beside the failed row.
    knownAt(4);
    // The failed row is no longer merged into once a version is known, so this change gets an id
    // and a row of its own.
    const QString queued = record(Operation::update, Json{{"title", "third"}});
    EXPECT_NE(queued, first);
    const std::vector<PendingMutation> after = promptRows();
    ASSERT_EQ(after.size(), 2u);
    // Index 1 is the new row, since the failed one was recorded earlier and is still listed.
    EXPECT_EQ(after[1].status, Status::queued);
    EXPECT_EQ(after[1].baseRowVersion, 4);
}

TEST_F(LocalSyncMutationRecorderTest, UpdatesBeforeAPushMergeIntoOneRow)
{
    knownAt(3);
    const QString first = record(Operation::update, Json{{"title", "first"}, {"notes", "n"}});
    // Priority comes first in this call, yet title keeps its stored place and only priority is
    // appended, as the expected text shows.
    const QString second = record(Operation::update, Json{{"priority", 2}, {"title", "second"}});

    EXPECT_EQ(second, first);
    const std::vector<PendingMutation> rows = promptRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].changedFieldsJson, QStringLiteral(R"({"title":"second","notes":"n","priority":2})"));
    EXPECT_EQ(rows[0].baseRowVersion, 3);
    EXPECT_EQ(metadata(prompt)->lastQueuedMutationId, first);
}

TEST_F(LocalSyncMutationRecorderTest, ChangesFoldIntoACreateTheServerNeverSaw)
{
    // Uses the overload without a context, whose result has to be run to completion. No operation
    // is given, and the row checked below shows that this means a create.
    const QString create = testing::runToCompletion(recorder.recordMutation(LocalSyncMutationRequest{
        .entityType = SyncEntityType::dialog, .entityId = prompt, .changedFields = Json{{"title", "new"}}}));
    // No server version is known here, yet neither this nor the status change fails, because the
    // waiting create takes them in. The row stays a create and goes out with all three fields.
    EXPECT_EQ(record(Operation::update, Json{{"notes", "n"}}), create);
    EXPECT_EQ(record(Operation::setDirectConversationStatus, Json{{"status", "DONE"}}), create);

    const std::vector<PendingMutation> rows = promptRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].operation, Operation::create);
    EXPECT_EQ(rows[0].status, Status::queued);
    EXPECT_EQ(rows[0].changedFieldsJson, QStringLiteral(R"({"title":"new","notes":"n","status":"DONE"})"));
}

TEST_F(LocalSyncMutationRecorderTest, DeletingANeverPushedEntityRemovesEveryTraceOfIt)
{
    // Put into the outbox directly and then marked failed, which leaves an older failed row beside
    // the ones recorded next.
    enqueue(QStringLiteral("old-failure"), Operation::update, std::nullopt, std::nullopt, prompt);
    testing::runToCompletion(outbox.markFailed(QStringLiteral("old-failure"), QStringLiteral("x"), std::nullopt));
    const QString create = record(Operation::create, Json{{"title", "new"}});
    record(Operation::addLink, Json{{"tagId", "t"}});

    // The id returned is that of the cancelled create, although no row with that id is left
    // afterwards.
    EXPECT_EQ(recordDelete(100), create);

    EXPECT_TRUE(promptRows().empty()) << "failed rows go too";
    const EntitySyncMeta meta = *metadata(prompt);
    // The metadata row itself survives, but with both flags off and no queued id, as nothing is
    // left to push.
    EXPECT_FALSE(meta.dirty || meta.pendingDelete);
    EXPECT_EQ(meta.lastQueuedMutationId, std::nullopt);
    EXPECT_EQ(meta.lastConflictCode, std::nullopt);
}

TEST_F(LocalSyncMutationRecorderTest, ADeleteKeptForANeverPushedEntityHidesItInOneRecording)
{
    const QString create = record(Operation::create, Json{{"title", "new"}});
    // A second entity whose create depends on the dialog's create, there to show what happens to
    // dependants when that create is removed.
    const QString child = library.write<QString>([&](WriteContext& context) {
        return recorder.recordMutation(context, {.entityType = SyncEntityType::dialogVersion,
                                                 .entityId = QStringLiteral("version-1"),
                                                 .operation = Operation::create,
                                                 .dependencyMutationId = Value<QString>(create)});
    });

    // With keepDeleteOfNeverPushedEntity set, the create is still removed but the delete is stored
    // under a new id. Without the flag both would vanish, as in the previous test.
    const QString kept = library.write<QString>([&](WriteContext& context) {
        return recorder.recordMutation(context, {.entityType = SyncEntityType::dialog,
                                                 .entityId = prompt,
                                                 .operation = Operation::deleteEntity,
                                                 .changedFields = Json{{"deletedAt", 100}},
                                                 .pendingDelete = true,
                                                 .keepDeleteOfNeverPushedEntity = true});
    });

    const std::vector<PendingMutation> rows = promptRows();
    ASSERT_EQ(rows.size(), 1u) << "the create went, the delete stays";
    EXPECT_EQ(rows[0].clientMutationId, kept);
    EXPECT_NE(kept, create);
    EXPECT_EQ(rows[0].operation, Operation::deleteEntity);
    // The server never gave this dialog a version, so the kept delete ends as failed with the same
    // code as any guarded change without one.
    EXPECT_EQ(rows[0].status, Status::failed);
    EXPECT_EQ(rows[0].lastErrorCode, QStringLiteral("missing_base_row_version"));
    const EntitySyncMeta meta = *metadata(prompt);
    EXPECT_TRUE(meta.dirty && meta.pendingDelete);
    EXPECT_EQ(meta.lastQueuedMutationId, kept);
    // The removal does not reach into the child's row, which goes on waiting although the create
    // it named is gone.
    EXPECT_EQ(row(child)->status, Status::blocked) << "stranded; the next push fails it";
}

TEST_F(LocalSyncMutationRecorderTest, ChangesBehindAQueuedDeleteAreDropped)
{
    knownAt(3);
    const QString deletion = recordDelete(100);
    const EntitySyncMeta before = *metadata(prompt);
    // Makes even a bare touch of the update time visible when the metadata is compared as a whole
    // below.
    library.clock().advance(50);

    // The caller gets the id of the delete that made its change pointless.
    EXPECT_EQ(record(Operation::setDirectConversationStatus, Json{{"status", "DONE"}}), deletion);

    EXPECT_EQ(promptRows().size(), 1u);
    EXPECT_EQ(*metadata(prompt), before) << "nothing is written";
}

TEST_F(LocalSyncMutationRecorderTest, ADeleteReplacesAFreshUpdateAndLaterDeletesKeepTheFirstTime)
{
    knownAt(3);
    const QString update = record(Operation::update, Json{{"title", "T"}});
    // The delete takes over the update's row under the same id. The title is discarded and the
    // payload holds only the deletion time.
    EXPECT_EQ(recordDelete(100), update);
    // Now the waiting row is a delete, so this one is merged into it and 100 stays in place of
    // 200.
    EXPECT_EQ(recordDelete(200), update);

    const std::vector<PendingMutation> rows = promptRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].operation, Operation::deleteEntity);
    EXPECT_EQ(rows[0].status, Status::queued);
    EXPECT_EQ(rows[0].changedFieldsJson, QStringLiteral(R"({"deletedAt":100})"));
    EXPECT_TRUE(metadata(prompt)->pendingDelete);
}

TEST_F(LocalSyncMutationRecorderTest, AChangeDuringAPushWaitsAndTakesTheAcceptedVersion)
{
    knownAt(3);
    const QString first = record(Operation::update, Json{{"title", "T"}});
    const qint64 now = library.clock().nowMs();
    // Claims the update as a push does, after which later changes may no longer be merged into it.
    // The rest of the test depends on this, so a wrong count ends it here.
    ASSERT_EQ(testing::runToCompletion(outbox.claimReadyForProcessing(now, false, now - 120'000)).size(), 1u);

    const QString second = record(Operation::update, Json{{"notes", "n"}});

    EXPECT_NE(second, first);
    PendingMutation waiting = *row(second);
    // The second change waits for the first and carries no base version yet, because the version
    // that the running push will produce is still unknown.
    EXPECT_EQ(waiting.status, Status::blocked);
    EXPECT_EQ(waiting.dependencyMutationId, first);
    EXPECT_EQ(waiting.baseRowVersion, std::nullopt);

    // Completing the first update with version 8 releases the waiting row and gives it 8 as its
    // base. The old version 3 would already be out of date by then.
    library.write<void>([&](WriteContext& context) { outbox.completeMutationInCurrentTransaction(context, first, 8); });
    waiting = *row(second);
    EXPECT_EQ(waiting.status, Status::queued);
    EXPECT_EQ(waiting.baseRowVersion, 8);
}

TEST_F(LocalSyncMutationRecorderTest, ACreateAlwaysQueuesARowOfItsOwn)
{
    knownAt(3);
    record(Operation::update, Json{{"title", "T"}});
    const QString create = record(Operation::create, Json{{"title", "again"}});

    // The create neither joins the waiting update nor waits for it.
    EXPECT_THAT(ids(promptRows()), ElementsAre(QStringLiteral("id-1"), create));
    EXPECT_EQ(row(create)->status, Status::queued);
    // Version 3 is known, but a create does not take a base version from it.
    EXPECT_EQ(row(create)->baseRowVersion, std::nullopt);

    // A dependency named by the caller blocks the row at once, although this test never records a
    // mutation with that id.
    const QString behind = record(Operation::create, Json{}, Value<QString>(QStringLiteral("parent-create")));
    EXPECT_EQ(row(behind)->status, Status::blocked);
    EXPECT_EQ(row(behind)->dependencyMutationId, QStringLiteral("parent-create"));
}

TEST_F(LocalSyncMutationRecorderTest, ALockedLibraryRefusesTheRecordingAndTheCallersWriteRollsBack)
{
    knownAt(3);
    record(Operation::update, Json{{"title", "T"}});
    // Both copies are taken before the lock is set and compared in full at the end, so any change
    // to an outbox row or to the metadata would show.
    const std::vector<PendingMutation> outboxBefore = allRows();
    const EntitySyncMeta metadataBefore = *metadata(prompt);
    // The lock is taken in a transaction of its own, so it is already in place when the next write
    // starts.
    library.write<void>([this](WriteContext& context) {
        LocalLibraryOperationLockRepository(library.database())
            .acquireRestoreResetLockInCurrentTransaction(context, QStringLiteral("account"), 1,
                                                         QStringLiteral("owner"));
    });

    try {
        library.write<void>([this](WriteContext& context) {
            // Stands for the caller's own change. It succeeds before the recorder throws, so only
            // a rollback of the shared transaction can remove it again.
            TableOperations<ConversationsTable>(context.connection())
                .insert({.id = QStringLiteral("task"),
                         .projectId = QStringLiteral("project_no_project"),
                         .createdAt = 1,
                         .updatedAt = 1,
                         .lastActivityAt = 1});
            recorder.recordMutation(context, Json{{"title", "U"}}, QStringLiteral("task"), SyncEntityType::conversation,
                                    Operation::create);
        });
        FAIL() << "a locked library must refuse local writes";
    } catch (const LocalLibraryWriteBlockedException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("local library writes are blocked while restore_reset is active."));
    } catch (const QuilloryError& error) {
        // Reports the message of any other error of the program, so that a wrong cause can be told
        // from the expected refusal.
        FAIL() << error.message().toStdString();
    }

    // A count of 0 shows that the exception left the write and undid the insert along with it.
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM conversations")), 0);
    EXPECT_EQ(allRows(), outboxBefore);
    EXPECT_EQ(*metadata(prompt), metadataBefore);
}

TEST_F(LocalSyncMutationRecorderTest, FailuresBeforeAnyWriteLeaveTheOutboxAlone)
{
    knownAt(3);
    // Throws when asked for an id, which a recorder needs as soon as it has to add a row.
    NonGeneratingIdGenerator snapshotIds;
    const LocalSyncMutationRecorder snapshotRecorder(library.database(), snapshotIds, library.clock());
    try {
        library.write<void>([&](WriteContext& context) {
            snapshotRecorder.recordMutation(context, Json{{"title", "T"}}, prompt, SyncEntityType::dialog,
                                            Operation::update);
        });
        FAIL() << "an id source without ids cannot record";
    } catch (const UnsupportedOperationError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Snapshot appliers do not generate ids."));
    }

    const QString update = record(Operation::update, Json{{"title", "T"}});
    // An array is valid JSON but cannot take in fields, so the next update fails while merging
    // into this row.
    setColumns(update, {.changedFieldsJson = QStringLiteral("[]")});
    EXPECT_THROW(record(Operation::update, Json{{"title", "U"}}), JsonFormatError);
    // The stored payload is neither repaired nor overwritten, and no second row is added in its
    // place.
    EXPECT_EQ(row(update)->changedFieldsJson, QStringLiteral("[]"));
    EXPECT_EQ(promptRows().size(), 1u);
}

TEST_F(LocalSyncMutationRecorderTest, AWriteThatChangedNoRowRecordsNothing)
{
    knownAt(3);
    // The number passed is the row count a caller's own write would have reported.
    const auto recordFor = [this](int changedRows) {
        return library.write<std::optional<QString>>([&](WriteContext& context) {
            return recorder.recordMutationIfRowsChanged(
                context, changedRows,
                {.entityType = SyncEntityType::dialog, .entityId = prompt, .operation = Operation::update});
        });
    };
    // With 0 changed rows there is nothing to send, so no id is returned and no outbox row
    // appears.
    EXPECT_EQ(recordFor(0), std::nullopt);
    EXPECT_TRUE(promptRows().empty());
    // Getting id-1 also shows that the skipped call drew no id.
    EXPECT_EQ(recordFor(1), QStringLiteral("id-1"));
    EXPECT_EQ(promptRows().size(), 1u);
}

} // namespace
} // namespace quillory
