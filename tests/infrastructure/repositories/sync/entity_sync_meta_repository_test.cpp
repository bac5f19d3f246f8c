#include "infrastructure/repositories/sync/entity_sync_meta_repository.h"
#include "infrastructure/repositories/sync/sync_test_fixture.h"

namespace quillory {
namespace {

class EntitySyncMetaRepositoryTest : public testing::SyncTestFixture {
protected:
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
    upsert(QStringLiteral("account"), 4, true, true, QStringLiteral("m1"), QStringLiteral("stale_row_version"));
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
        repository.clearConflictCode(context, SyncEntityType::dialog, QStringLiteral("no-such-entity"));
    });
    EntitySyncMeta cleared = *metadata(QStringLiteral("entity-1"));
    EXPECT_EQ(cleared.lastConflictCode, std::nullopt);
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
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM entity_sync_meta")), 1);
}

} // namespace
} // namespace quillory
