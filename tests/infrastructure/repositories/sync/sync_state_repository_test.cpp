/*
 * Checks how the stored sync state of an account changes when it is upserted, when its cursor
 * moves, when a pull succeeds and when its bootstrap state is updated. The tests run the
 * repository's calls to completion against a test library and read the row back through the same
 * repository. The library's clock moves only when a test advances it, so creation and update times
 * can be compared exactly.
 */
#include "infrastructure/repositories/sync/sync_state_repository.h"
#include "support/test_library_database.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

class SyncStateRepositoryTest : public ::testing::Test {
protected:
    // The result is empty when the account has no row, so tests that dereference it directly rely
    // on an earlier call having created one.
    std::optional<SyncState> row(const QString& account = QStringLiteral("acc"))
    {
        return testing::runToCompletion(states.getByAccountId(account));
    }

    testing::TestLibraryDatabase library;
    // Built from the library's database and clock, so it has to be declared after the library.
    SyncStateRepository states{library.database(), library.clock()};
};

TEST_F(SyncStateRepositoryTest, UpsertRestartsTheFeedAndKeepsCreationTimeAndGenerationUnlessGiven)
{
    const qint64 created = library.clock().nowMs();
    testing::runToCompletion(
        states.upsertSyncState(QStringLiteral("acc"), SyncBootstrapState::initialSyncPending, QStringLiteral("g1")));
    library.clock().advance(5);
    testing::runToCompletion(states.updateCursor(QStringLiteral("acc"), 1300, 1234));
    testing::runToCompletion(states.updatePullSuccess(QStringLiteral("acc"), 1234, 777));
    // A successful pull clears the watermark, so the cursor is written once more. Otherwise the
    // watermark would already be null before the upsert and the check below would prove nothing
    // about it.
    testing::runToCompletion(states.updateCursor(QStringLiteral("acc"), 1300, 1234));
    ASSERT_EQ(row()->lastAppliedCommitId, 1234);

    library.clock().advance(5);
    // With the generation argument left out, g1 stays, while the applied commit goes from 1234
    // back to 0 and the watermark and pull time become null. The two clock steps of 5 put
    // updatedAt at created + 10.
    testing::runToCompletion(states.upsertSyncState(QStringLiteral("acc"), SyncBootstrapState::ready));
    EXPECT_EQ(*row(), (SyncState{.accountId = QStringLiteral("acc"),
                                 .lastAppliedCommitId = 0,
                                 .currentPullWatermarkCommitId = std::nullopt,
                                 .syncGenerationId = QStringLiteral("g1"),
                                 .lastSuccessfulPushAt = std::nullopt,
                                 .lastSuccessfulPullAt = std::nullopt,
                                 .bootstrapState = SyncBootstrapState::ready,
                                 .backoffUntil = std::nullopt,
                                 .createdAt = created,
                                 .updatedAt = created + 10}));

    // A generation given as none is written as NULL.
    testing::runToCompletion(
        states.upsertSyncState(QStringLiteral("acc"), SyncBootstrapState::ready, Value<QString>::null()));
    EXPECT_EQ(row()->syncGenerationId, std::nullopt);
}

TEST_F(SyncStateRepositoryTest, UpdatesCreateAMissingRowAndTouchOnlyTheirColumns)
{
    const qint64 now = library.clock().nowMs();
    // The watermark comes first in the arguments: 20 lands in currentPullWatermarkCommitId and 10
    // in lastAppliedCommitId.
    testing::runToCompletion(states.updateCursor(QStringLiteral("acc"), 20, 10));
    EXPECT_EQ(*row(), (SyncState{.accountId = QStringLiteral("acc"),
                                 .lastAppliedCommitId = 10,
                                 .currentPullWatermarkCommitId = 20,
                                 .bootstrapState = SyncBootstrapState::notStarted,
                                 .createdAt = now,
                                 .updatedAt = now}));

    testing::runToCompletion(
        states.upsertSyncState(QStringLiteral("acc"), SyncBootstrapState::initialSyncPending, QStringLiteral("g2")));
    testing::runToCompletion(states.updateCursor(QStringLiteral("acc"), 40, 30));
    library.clock().advance(3);
    // The pull time is the 999 passed in, whereas updatedAt comes from the clock, now + 3. The
    // applied commit moves from 30 to 35 and the watermark of 40 is cleared.
    testing::runToCompletion(states.updatePullSuccess(QStringLiteral("acc"), 35, 999));
    SyncState pulled = *row();
    EXPECT_EQ(pulled.lastAppliedCommitId, 35);
    EXPECT_EQ(pulled.currentPullWatermarkCommitId, std::nullopt);
    EXPECT_EQ(pulled.lastSuccessfulPullAt, 999);
    EXPECT_EQ(pulled.bootstrapState, SyncBootstrapState::initialSyncPending);
    EXPECT_EQ(pulled.syncGenerationId, QStringLiteral("g2"));
    EXPECT_EQ(pulled.updatedAt, now + 3);

    testing::runToCompletion(states.updateBootstrapState(QStringLiteral("acc"), SyncBootstrapState::ready));
    SyncState ready = *row();
    EXPECT_EQ(ready.bootstrapState, SyncBootstrapState::ready);
    EXPECT_EQ(ready.lastAppliedCommitId, 35);
    EXPECT_EQ(ready.syncGenerationId, QStringLiteral("g2"));

    testing::runToCompletion(states.updateBootstrapState(QStringLiteral("other"), SyncBootstrapState::ready));
    // A row created by a bootstrap update has no applied commit at all, unlike the 0 that an
    // upsert writes.
    EXPECT_EQ(row(QStringLiteral("other"))->lastAppliedCommitId, std::nullopt);
    // Account ids are compared exactly.
    EXPECT_FALSE(row(QStringLiteral(" acc")));
}

} // namespace
} // namespace quillory
