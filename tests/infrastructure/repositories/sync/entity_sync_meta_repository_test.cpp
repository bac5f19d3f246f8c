/*
 * Writes and reads the sync metadata row of a dialog: a full upsert, clearing just the conflict
 * code, and rewriting a row that was read earlier in the same transaction. Writes run inside write
 * transactions of the test library, and the results are read back after those have ended. Update
 * times are checked against the library's clock, which the tests move by hand.
 */
#include "infrastructure/repositories/sync/entity_sync_meta_repository.h"
#include "infrastructure/repositories/sync/sync_test_fixture.h"

namespace quillory {
namespace {

class EntitySyncMetaRepositoryTest : public testing::SyncTestFixture {
protected:
    // The key is fixed to the dialog entity-1, so a second call in a test meets the row that the
    // first one wrote.
    void upsert(const std::optional<QString>& account, std::optional<qint64> version, bool dirty, bool pendingDelete,
                const std::optional<QString>& lastQueued, const std::optional<QString>& conflict)
    {
        library.write<void>([&](WriteContext& context) {
            repository.upsertMetadata(context, SyncEntityType::dialog, QStringLiteral("entity-1"), account, version,
                                      dirty, pendingDelete, lastQueued, conflict);
        });
    }

    EntitySyncMetaRepository repository{library.database(), library.clock()};
};

TEST_F(EntitySyncMetaRepositoryTest, UpsertWritesTheWholeRowAndClearConflictCodeKeepsTheRest)
{
    // Each optional column gets a value and both flags are set, so a column lost on the way would
    // show in the whole-row comparison.
    upsert(QStringLiteral("account"), 4, true, true, QStringLiteral("m1"), QStringLiteral("stale_row_version"));
    // Reading the clock after the upsert still gives the time of the write, since nothing has
    // advanced it in between.
    const qint64 firstWrite = library.clock().nowMs();
    EXPECT_EQ(testing::runToCompletion(repository.getByEntity(SyncEntityType::dialog, QStringLiteral("entity-1"))),
              (EntitySyncMeta{.entityType = SyncEntityType::dialog,
                              .entityId = QStringLiteral("entity-1"),
                              .accountId = QStringLiteral("account"),
                              .lastKnownServerRowVersion = 4,
                              .dirty = true,
                              .pendingDelete = true,
                              .lastQueuedMutationId = QStringLiteral("m1"),
                              .lastConflictCode = QStringLiteral("stale_row_version"),
                              .updatedAt = firstWrite}));

    library.clock().advance(10);
    library.write<void>([this](WriteContext& context) {
        repository.clearConflictCode(context, SyncEntityType::dialog, QStringLiteral("entity-1"));
        // An entity without a row is accepted without an error, and the check further down shows
        // that no row is made for it.
        repository.clearConflictCode(context, SyncEntityType::dialog, QStringLiteral("no-such-entity"));
    });
    EntitySyncMeta cleared = *metadata(QStringLiteral("entity-1"));
    EXPECT_EQ(cleared.lastConflictCode, std::nullopt);
    // Clearing the code counts as a change of the row, so its update time moves on by the 10 the
    // clock was advanced.
    EXPECT_EQ(cleared.updatedAt, firstWrite + 10);
    EXPECT_TRUE(cleared.dirty && cleared.pendingDelete);
    EXPECT_EQ(cleared.lastQueuedMutationId, QStringLiteral("m1"));
    EXPECT_EQ(cleared.accountId, QStringLiteral("account"));
    EXPECT_EQ(cleared.lastKnownServerRowVersion, 4);
    EXPECT_FALSE(metadata(QStringLiteral("no-such-entity")));

    // Nothing is merged: fields given as none become NULL.
    upsert(std::nullopt, std::nullopt, false, false, std::nullopt, std::nullopt);
    const EntitySyncMeta overwritten = *metadata(QStringLiteral("entity-1"));
    EXPECT_EQ(overwritten.accountId, std::nullopt);
    EXPECT_EQ(overwritten.lastKnownServerRowVersion, std::nullopt);
    EXPECT_FALSE(overwritten.dirty || overwritten.pendingDelete);
    // The second upsert landed on the existing row rather than adding another for the same entity.
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM entity_sync_meta")), 1);
}

// The write of a row read earlier in the transaction: what it writes replaces that row, and a row
// that went in between (or was never there) is written all the same.
TEST_F(EntitySyncMetaRepositoryTest, RewriteOfAStoredRowWritesItEvenWhenItWentMeanwhile)
{
    upsert(QStringLiteral("account"), 4, true, false, QStringLiteral("m1"), QStringLiteral("stale_row_version"));
    const QString entity = QStringLiteral("entity-1");
    library.clock().advance(10);
    library.write<void>([&](WriteContext& context) {
        // Read over the connection of the write transaction, so that the row handed to the rewrite
        // is the one this transaction sees.
        const std::optional<EntitySyncMeta> stored =
            repository.getByEntity(context.connection(), SyncEntityType::dialog, entity);
        // Version 4 becomes 5, dirty is switched off, and the two trailing none values wipe m1 and
        // the conflict code.
        repository.rewriteMetadata(context, stored, SyncEntityType::dialog, entity, QStringLiteral("account"), 5, false,
                                   false, std::nullopt, std::nullopt);
    });
    const EntitySyncMeta rewritten = *metadata(entity);
    EXPECT_EQ(rewritten.lastKnownServerRowVersion, 5);
    EXPECT_FALSE(rewritten.dirty);
    EXPECT_EQ(rewritten.lastQueuedMutationId, std::nullopt);
    EXPECT_EQ(rewritten.lastConflictCode, std::nullopt);
    EXPECT_EQ(rewritten.updatedAt, library.clock().nowMs());

    library.write<void>([&](WriteContext& context) {
        const std::optional<EntitySyncMeta> stored =
            repository.getByEntity(context.connection(), SyncEntityType::dialog, entity);
        // From here on stored describes a row that is gone. A rewrite that only updated would
        // match nothing and lose the change, so it has to insert in that case.
        repository.deleteForEntity(context, SyncEntityType::dialog, entity);
        repository.rewriteMetadata(context, stored, SyncEntityType::dialog, entity, QStringLiteral("account"), 6, true,
                                   true, QStringLiteral("m2"), std::nullopt);
        // None as the stored row stands for an entity that had no metadata when it was read, and
        // the rewrite must create its row.
        repository.rewriteMetadata(context, std::nullopt, SyncEntityType::dialog, QStringLiteral("entity-2"),
                                   std::nullopt, std::nullopt, true, false, QStringLiteral("m3"), std::nullopt);
    });
    const EntitySyncMeta again = *metadata(entity);
    // Only the second rewrite can have written 6, because the row holding 5 was deleted before it.
    EXPECT_EQ(again.lastKnownServerRowVersion, 6);
    EXPECT_TRUE(again.dirty && again.pendingDelete);
    EXPECT_EQ(again.lastQueuedMutationId, QStringLiteral("m2"));
    EXPECT_EQ(metadata(QStringLiteral("entity-2"))->lastQueuedMutationId, QStringLiteral("m3"));
}

} // namespace
} // namespace quillory
