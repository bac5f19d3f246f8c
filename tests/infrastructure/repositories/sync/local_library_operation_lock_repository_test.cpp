/*
 * Exercises the exclusive lock that a restore reset holds on the local library: taking it,
 * repeating it, releasing it and blocking local writes meanwhile. Each acquire and release runs in
 * a write transaction of its own, and the permission check runs in a read. A holder is the pair of
 * account and owner, so the tests vary one half at a time.
 */
#include "infrastructure/repositories/sync/local_library_operation_already_locked_exception.h"
#include "infrastructure/repositories/sync/local_library_operation_lock_repository.h"
#include "infrastructure/repositories/sync/local_library_write_blocked_exception.h"
#include "support/test_library_database.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

class LocalLibraryOperationLockRepositoryTest : public ::testing::Test {
protected:
    void acquire(const QString& account, qint64 at, const QString& owner)
    {
        library.write<void>([&](WriteContext& context) {
            locks.acquireRestoreResetLockInCurrentTransaction(context, account, at, owner);
        });
    }

    // Gives the number of locks removed, which is 0 when the account or the owner differs from the
    // holder's.
    int release(const QString& account, const QString& owner)
    {
        return library.write<int>([&](WriteContext& context) {
            return locks.releaseRestoreResetLockInCurrentTransaction(context, account, owner);
        });
    }

    // The outcome is whether it throws; the 0 is there only because the read has to return
    // something.
    void assertAllowed()
    {
        library.read<int>([this](SqliteConnection& connection) {
            locks.assertLocalMutationsAllowedInCurrentTransaction(connection);
            return 0;
        });
    }

    testing::TestLibraryDatabase library;
    LocalLibraryOperationLockRepository locks{library.database()};
};

TEST_F(LocalLibraryOperationLockRepositoryTest, TheHolderMayTakeTheLockAgainAndOneReleaseFreesIt)
{
    EXPECT_NO_THROW(assertAllowed());
    acquire(QStringLiteral("account"), 100, QStringLiteral("owner"));
    // Accepted because account and owner match, but the row keeps the time 100 instead of 200.
    // Holds are not counted either: the single release at the end frees the lock.
    acquire(QStringLiteral("account"), 200, QStringLiteral("owner"));

    const std::optional<LocalLibraryOperationLock> held = testing::runToCompletion(locks.readExclusiveLock());
    ASSERT_TRUE(held);
    EXPECT_EQ(*held, (LocalLibraryOperationLock{.lockKey = QStringLiteral("exclusive_library_mutation"),
                                                .operation = QStringLiteral("restore_reset"),
                                                .accountId = QStringLiteral("account"),
                                                .ownerId = QStringLiteral("owner"),
                                                .acquiredAt = 100}));
    try {
        assertAllowed();
        FAIL() << "a held lock must block local writes";
    } catch (const LocalLibraryWriteBlockedException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("local library writes are blocked while restore_reset is active."));
    }

    // Each of these two attempts has one half right, and neither may remove the lock.
    EXPECT_EQ(release(QStringLiteral("account"), QStringLiteral("someone-else")), 0);
    EXPECT_EQ(release(QStringLiteral("other-account"), QStringLiteral("owner")), 0);
    EXPECT_TRUE(testing::runToCompletion(locks.readExclusiveLock()));
    EXPECT_EQ(release(QStringLiteral("account"), QStringLiteral("owner")), 1);
    EXPECT_NO_THROW(assertAllowed());
}

TEST_F(LocalLibraryOperationLockRepositoryTest, AnyOtherHolderIsRefusedWithTheStoredOwner)
{
    acquire(QStringLiteral("account"), 100, QStringLiteral("owner"));
    // Each intruder shares one half with the holder, so a check of the account alone or the owner
    // alone would let one of them in.
    const std::vector<std::pair<QString, QString>> intruders = {
        {QStringLiteral("other-account"), QStringLiteral("owner")},
        {QStringLiteral("account"), QStringLiteral("other-owner")}};
    for (const auto& [account, owner] : intruders) {
        try {
            acquire(account, 300, owner);
            FAIL() << "another holder must be refused";
        } catch (const LocalLibraryOperationAlreadyLockedException& error) {
            // The name in brackets comes from the stored lock: it is owner even when the caller is
            // other-owner.
            EXPECT_EQ(error.message(), QStringLiteral("local library is already owned by restore_reset (owner)."));
        }
    }
    // The refused attempts at 300 did not touch the stored time.
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT acquired_at FROM local_library_operation_locks")), 100);
}

} // namespace
} // namespace quillory
