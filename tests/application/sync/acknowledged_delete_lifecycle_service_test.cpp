/*
 * Follows a delete that the server has acknowledged, from clearing the local work to the final
 * purge, against a real test database. Acknowledging a root removes queued mutations and staged
 * conflicts for it and its descendants, updates their metadata and records a barrier, but leaves
 * the rows in place. Finalizing later purges the subtree together with the entities the barrier
 * names, and removes the barrier. The fixture's repositories share one database and clock with the
 * service, so they can prepare its input and inspect what it wrote.
 */
#include "application/services/sync/acknowledged_delete_lifecycle_service.h"
#include "application/sync/local_delete_purge_fixture.h"
#include "infrastructure/repositories/sync/acknowledged_delete_barrier_repository.h"
#include "infrastructure/repositories/sync/conflict_staging_repository.h"
#include "infrastructure/repositories/sync/entity_sync_meta_repository.h"
#include "infrastructure/repositories/sync/pending_mutation_repository.h"

#include <gmock/gmock.h>

namespace quillory::testing {
namespace {

using ::testing::UnorderedElementsAreArray;

const QString account = QStringLiteral("account-1");

class AcknowledgedDeleteLifecycleTest : public LocalDeletePurgeFixture {
protected:
    // The base class is constructed first, so library_ and purge() are ready for these
    // initialisers.
    AcknowledgedDeleteLifecycleService lifecycle{library_.database(), library_.clock(), purge()};
    PendingMutationRepository outbox{library_.database(), library_.clock()};
    EntitySyncMetaRepository metadata{library_.database(), library_.clock()};
    ConflictStagingRepository conflicts{library_.database(), library_.clock()};
    AcknowledgedDeleteBarrierRepository barriers{library_.database()};

    // An entity with queued work, a staged conflict and dirty metadata at row version 4.
    void giveLocalWork(SyncEntityType type, const QString& id)
    {
        // All three records are written in one transaction. The entity itself need not exist in
        // its own table, which the tests with "gone" and "snippet" depend on. Ids are derived from
        // the entity, so "conv" gets mutation "m-conv" and conflict "c-conv".
        library_.write<void>([=, this](WriteContext& context) {
            outbox.enqueueMutationInCurrentTransaction(context, {.clientMutationId = QStringLiteral("m-") + id,
                                                                 .entityType = type,
                                                                 .entityId = id,
                                                                 .operation = PendingMutationOperation::update,
                                                                 .changedFieldsJson = QStringLiteral("{}"),
                                                                 .baseRowVersion = 4});
            conflicts.stageConflict(context, {.id = QStringLiteral("c-") + id,
                                              .entityType = type,
                                              .entityId = id,
                                              .accountId = account,
                                              .conflictKind = ConflictKind::staleWrite,
                                              .remoteSnapshotJson = QStringLiteral("{}")});
            // Sets version 4, dirty and not pending delete, and names the mutation queued above
            // and a conflict code. Acknowledging has to clear or replace these, so each starts
            // with a value that makes the change visible.
            metadata.upsertMetadata(context, type, id, account, 4, true, false, QStringLiteral("m-") + id,
                                    QStringLiteral("stale_row_version"));
        });
    }

    // Opens the transaction that the service expects its caller to hold, and returns the lineage
    // it reports. 500 is the acknowledgement time that a test reads back from the barrier.
    std::vector<SyncEntityReference> acknowledge(SyncEntityType type, const QString& id, std::optional<qint64> resolved)
    {
        return library_.write<std::vector<SyncEntityReference>>([=, this](WriteContext& context) {
            return lifecycle.acknowledgeRootInCurrentTransaction(context, account, 500, id, type, resolved);
        });
    }

    // Gives nullopt when the entity has no metadata row, which is how a test sees that the row was
    // removed.
    std::optional<EntitySyncMeta> meta(SyncEntityType type, const QString& id)
    {
        return library_.read<std::optional<EntitySyncMeta>>(
            [=, this](SqliteConnection& connection) { return metadata.getByEntity(connection, type, id); });
    }

    // Looks barriers up by the deleted root, so the rows found may name other entities than the
    // root itself.
    std::vector<AcknowledgedDeleteBarrier> barriersOf(SyncEntityType type, const QString& id)
    {
        return library_.read<std::vector<AcknowledgedDeleteBarrier>>([=, this](SqliteConnection& connection) {
            return barriers.listForDeletionRoot(connection, account, id, type);
        });
    }

    qint64 count(const char* table, const QString& entityId)
    {
        // SQL cannot bind a table name as a parameter, so it is put into the text and should come
        // from a literal in the test. The entity id is bound.
        return library_.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE entity_id = ?").arg(QLatin1String(table)),
                               {entityId});
    }
};

TEST_F(AcknowledgedDeleteLifecycleTest, AnAcknowledgedPromptLosesItsWorkStaysHiddenAndGetsOneBarrier)
{
    // The conversation goes in first because the dialog refers to it.
    library_.insertConversation(QStringLiteral("conv"));
    library_.insertDialog({.id = QStringLiteral("dialog"), .conversationId = QStringLiteral("conv")});
    giveLocalWork(SyncEntityType::dialog, QStringLiteral("dialog"));

    const std::vector<SyncEntityReference> lineage = acknowledge(SyncEntityType::dialog, QStringLiteral("dialog"), 7);

    // The lineage includes the root itself, and a dialog has nothing below it.
    EXPECT_EQ(lineage, (std::vector<SyncEntityReference>{{SyncEntityType::dialog, QStringLiteral("dialog")}}));
    EXPECT_EQ(count("pending_mutations", QStringLiteral("dialog")), 0);
    EXPECT_EQ(count("conflict_staging", QStringLiteral("dialog")), 0);
    // The root is now marked as pending delete but no longer dirty. Its version moves from the 4
    // set up earlier to the resolved 7, and the links to the removed mutation and conflict are
    // cleared.
    const std::optional<EntitySyncMeta> root = meta(SyncEntityType::dialog, QStringLiteral("dialog"));
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->pendingDelete);
    EXPECT_FALSE(root->dirty);
    EXPECT_EQ(root->lastKnownServerRowVersion, 7);
    EXPECT_EQ(root->lastQueuedMutationId, std::nullopt);
    EXPECT_EQ(root->lastConflictCode, std::nullopt);
    const std::vector<AcknowledgedDeleteBarrier> rows = barriersOf(SyncEntityType::dialog, QStringLiteral("dialog"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].entityId, QStringLiteral("dialog"));
    // The barrier keeps the version and time that were handed in with the acknowledgement.
    EXPECT_EQ(rows[0].resolvedRootRowVersion, 7);
    EXPECT_EQ(rows[0].acknowledgedAt, 500);
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM dialogs WHERE id = 'dialog'")), 1)
        << "the row waits for its tombstone";
}

TEST_F(AcknowledgedDeleteLifecycleTest, WithoutAResolvedVersionTheKnownOneStays)
{
    library_.insertConversation(QStringLiteral("conv"));
    giveLocalWork(SyncEntityType::conversation, QStringLiteral("conv"));

    acknowledge(SyncEntityType::conversation, QStringLiteral("conv"), std::nullopt);

    // With nullopt there is nothing newer to record, so the 4 from giveLocalWork() is kept.
    EXPECT_EQ(meta(SyncEntityType::conversation, QStringLiteral("conv"))->lastKnownServerRowVersion, 4);
}

TEST_F(AcknowledgedDeleteLifecycleTest, ARootAlreadyGoneHasNoLineageAndNoMetadataButABarrier)
{
    // Creates the work and metadata but no dialog row, as if the dialog had already been removed
    // locally.
    giveLocalWork(SyncEntityType::dialog, QStringLiteral("gone"));

    EXPECT_TRUE(acknowledge(SyncEntityType::dialog, QStringLiteral("gone"), 3).empty());

    // The metadata created above is deleted rather than marked, since there is no row left to
    // hide.
    EXPECT_EQ(meta(SyncEntityType::dialog, QStringLiteral("gone")), std::nullopt);
    // The barrier is recorded from the id alone and does not need the row to exist.
    EXPECT_EQ(barriersOf(SyncEntityType::dialog, QStringLiteral("gone")).size(), 1u);
}

TEST_F(AcknowledgedDeleteLifecycleTest, AProjectTakesItsTasksAndTheirPromptsWithIt)
{
    library_.insertProject(QStringLiteral("project"), QStringLiteral("Work"));
    // Two conversations and one dialog lie under the project. "elsewhere" and its dialog lie
    // outside it and must not be touched.
    library_.insertConversation(QStringLiteral("conv-a"), QStringLiteral("project"));
    library_.insertConversation(QStringLiteral("conv-b"), QStringLiteral("project"));
    library_.insertConversation(QStringLiteral("elsewhere"));
    library_.insertDialog({.id = QStringLiteral("dialog-a"), .conversationId = QStringLiteral("conv-a")});
    library_.insertDialog({.id = QStringLiteral("dialog-other"), .conversationId = QStringLiteral("elsewhere")});
    // "conv-b" gets no local work on purpose. It still has to appear in the lineage, which follows
    // from which rows belong to the project and not from queued work.
    for (const char* id : {"conv-a", "dialog-a", "dialog-other"}) {
        // The id's prefix decides the type, so "conv-a" is a conversation and the other two are
        // dialogs.
        giveLocalWork(QLatin1String(id).startsWith(QLatin1String("conv")) ? SyncEntityType::conversation
                                                                          : SyncEntityType::dialog,
                      QString::fromLatin1(id));
    }

    const std::vector<SyncEntityReference> lineage = acknowledge(SyncEntityType::project, QStringLiteral("project"), 9);

    // The root has to come first. The order of its descendants is left open, hence the unordered
    // comparison that follows.
    EXPECT_EQ(lineage.front(), (SyncEntityReference{SyncEntityType::project, QStringLiteral("project")}));
    EXPECT_THAT(lineage, UnorderedElementsAreArray(
                             std::vector<SyncEntityReference>{{SyncEntityType::project, QStringLiteral("project")},
                                                              {SyncEntityType::conversation, QStringLiteral("conv-a")},
                                                              {SyncEntityType::conversation, QStringLiteral("conv-b")},
                                                              {SyncEntityType::dialog, QStringLiteral("dialog-a")}}));
    for (const char* id : {"conv-a", "dialog-a"}) {
        EXPECT_EQ(count("pending_mutations", QString::fromLatin1(id)), 0) << id;
    }
    const std::optional<EntitySyncMeta> task = meta(SyncEntityType::conversation, QStringLiteral("conv-a"));
    EXPECT_FALSE(task->dirty);
    EXPECT_FALSE(task->pendingDelete) << "descendants are hidden through their project";
    // The resolved version 9 belongs to the project alone, so a descendant keeps the version it
    // had.
    EXPECT_EQ(task->lastKnownServerRowVersion, 4);
    EXPECT_EQ(count("pending_mutations", QStringLiteral("dialog-other")), 1) << "outside the project";
}

TEST_F(AcknowledgedDeleteLifecycleTest, FinalizingPurgesTheSubtreeAndEveryEntityItsBarrierNames)
{
    library_.insertConversation(QStringLiteral("conv"));
    library_.insertConversation(QStringLiteral("other"));
    library_.insertDialog({.id = QStringLiteral("own"), .conversationId = QStringLiteral("conv")});
    // Sits under another conversation, so walking down from "conv" does not find it; only the
    // barrier written below leads to it.
    library_.insertDialog({.id = QStringLiteral("moved"), .conversationId = QStringLiteral("other")});
    library_.insertDialog({.id = QStringLiteral("kept"), .conversationId = QStringLiteral("other")});
    acknowledge(SyncEntityType::conversation, QStringLiteral("conv"), 5);
    // Makes the barrier name "moved", with 600 as a later acknowledgement time than the helper's
    // 500. Without this step the purge would have no reason to touch that dialog.
    library_.write<void>([this](WriteContext& context) {
        barriers.replaceForAcknowledgedDeleteInCurrentTransaction(
            context, account, 600, QStringLiteral("conv"), SyncEntityType::conversation,
            {{SyncEntityType::dialog, QStringLiteral("moved")}}, 5);
    });

    const LocalDeletePurgeResult purged = library_.write<LocalDeletePurgeResult>([this](WriteContext& context) {
        return lifecycle.finalizeRootInCurrentTransaction(context, account, QStringLiteral("conv"),
                                                          SyncEntityType::conversation);
    });

    // This comparison is ordered: first the entity known only from the barrier, then the root,
    // then the root's own dialog.
    EXPECT_EQ(purged.purgedEntities,
              (std::vector<SyncEntityReference>{{SyncEntityType::dialog, QStringLiteral("moved")},
                                                {SyncEntityType::conversation, QStringLiteral("conv")},
                                                {SyncEntityType::dialog, QStringLiteral("own")}}));
    // Of three dialogs only "kept" remains. "own" went with its conversation and "moved" through
    // the barrier.
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM dialogs")), 1);
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM conversations WHERE id = 'conv'")), 0);
    // Finalizing also uses up the barrier, so nothing is left recorded for this root.
    EXPECT_TRUE(barriersOf(SyncEntityType::conversation, QStringLiteral("conv")).empty());
}

TEST_F(AcknowledgedDeleteLifecycleTest, OnlyProjectsTasksAndPromptsHaveThisLifecycle)
{
    giveLocalWork(SyncEntityType::snippet, QStringLiteral("snippet"));
    // Taken after the set-up, so an equal count at the end shows that none of the refused calls
    // changed a row.
    const qint64 before = library_.totalChanges();
    // Each entry point has to refuse the type by itself, so each runs separately in its own
    // transaction.
    const std::vector<std::function<void(WriteContext&)>> operations = {
        [this](WriteContext& context) {
            lifecycle.acknowledgeRootInCurrentTransaction(context, account, 1, QStringLiteral("snippet"),
                                                          SyncEntityType::snippet, 1);
        },
        [this](WriteContext& context) {
            lifecycle.finalizeRootInCurrentTransaction(context, account, QStringLiteral("snippet"),
                                                       SyncEntityType::snippet);
        },
        [this](WriteContext& context) {
            lifecycle.currentLineageInCurrentTransaction(context.connection(), QStringLiteral("snippet"),
                                                         SyncEntityType::snippet);
        },
    };
    for (const auto& operation : operations) {
        // Caught by hand because the message is checked as well. The failure after the call
        // reports an operation that returned normally.
        try {
            library_.write<void>(operation);
            ADD_FAILURE() << "a snippet root was accepted";
        } catch (const ArgumentError& error) {
            // Only the beginning is compared, which leaves room for details after the fixed text.
            EXPECT_TRUE(error.message().startsWith(AcknowledgedDeleteLifecycleService::unsupportedRootMessage));
        }
    }
    EXPECT_EQ(library_.totalChanges(), before);
    // The snippet's queued mutation from the set-up is still there after all three refusals.
    EXPECT_EQ(count("pending_mutations", QStringLiteral("snippet")), 1);
}

} // namespace
} // namespace quillory::testing
