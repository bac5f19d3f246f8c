/*
 * Checks that a conflict fork job is created once per dedupe key. The first request stores a
 * pending job, later requests with that key get the stored job back, and completing it changes the
 * status without freeing the key.
 */
#include "infrastructure/repositories/sync/conflict_fork_job_repository.h"
#include "support/test_library_database.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

class ConflictForkJobRepositoryTest : public ::testing::Test {
protected:
    // Builds a request in which just the key varies; a test overrides other fields where it needs
    // a difference.
    ConflictForkJobRepository::PendingJob job(const QString& key)
    {
        return {.dedupeKey = key,
                .accountId = QStringLiteral("acc"),
                .originalConversationId = QStringLiteral("c1"),
                .sourceDeviceId = QStringLiteral("device-1"),
                .sourceDeviceName = std::nullopt,
                .conflictKind = QStringLiteral("stale_row_version"),
                .remoteRowVersion = 5,
                .remoteCommitId = std::nullopt};
    }

    ConflictForkJob ensure(const ConflictForkJobRepository::PendingJob& pending)
    {
        return testing::runToCompletion(jobs.ensurePendingJob(pending));
    }

    testing::TestLibraryDatabase library;
    ConflictForkJobRepository jobs{library.database(), library.clock()};
};

TEST_F(ConflictForkJobRepositoryTest, TheFirstJobOfAKeyStandsUntilCompletedAndAfter)
{
    const qint64 created = library.clock().nowMs();
    const ConflictForkJob first = ensure(job(QStringLiteral("key")));
    // Comparing the whole job also pins the defaults: pending, no forked conversation, and equal
    // creation and update times.
    EXPECT_EQ(first, (ConflictForkJob{.dedupeKey = QStringLiteral("key"),
                                      .accountId = QStringLiteral("acc"),
                                      .originalConversationId = QStringLiteral("c1"),
                                      .forkedConversationId = std::nullopt,
                                      .sourceDeviceId = QStringLiteral("device-1"),
                                      .sourceDeviceName = std::nullopt,
                                      .conflictKind = QStringLiteral("stale_row_version"),
                                      .remoteRowVersion = 5,
                                      .remoteCommitId = std::nullopt,
                                      .status = ConflictForkJobStatus::pending,
                                      .createdAt = created,
                                      .updatedAt = created}));

    // Time moves on and four fields differ, so a repeated request that overwrote or refreshed the
    // stored job would no longer equal the first one.
    library.clock().advance(10);
    ConflictForkJobRepository::PendingJob other = job(QStringLiteral("key"));
    other.sourceDeviceName = QStringLiteral("Laptop");
    other.conflictKind = QStringLiteral("remote_deleted_dialog");
    other.remoteRowVersion = 9;
    other.remoteCommitId = 12;
    EXPECT_EQ(ensure(other), first);

    // The result is the number of jobs updated, so an unknown key gives 0 and does not throw.
    EXPECT_EQ(testing::runToCompletion(jobs.markCompleted(QStringLiteral("key"), QStringLiteral("fork-1"))), 1);
    EXPECT_EQ(testing::runToCompletion(jobs.markCompleted(QStringLiteral("unknown"), QStringLiteral("fork-2"))), 0);
    // Completion changes three fields: the fork id, the status and the update time, now 10 later.
    // The creation time and the conflict details stay.
    ConflictForkJob completed = first;
    completed.forkedConversationId = QStringLiteral("fork-1");
    completed.status = ConflictForkJobStatus::completed;
    completed.updatedAt = created + 10;
    // Asking again after completion neither reopens the job nor adds a second one, so the same
    // conflict does not queue another fork.
    EXPECT_EQ(ensure(other), completed);
    EXPECT_EQ(*testing::runToCompletion(jobs.getByDedupeKey(QStringLiteral("key"))), completed);
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM conflict_fork_jobs")), 1);
}

} // namespace
} // namespace quillory
