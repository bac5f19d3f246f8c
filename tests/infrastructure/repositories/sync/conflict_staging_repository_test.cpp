/*
 * Stages sync conflicts in a test library database and checks what is stored, listed and refused.
 * A conflict goes in through the repository, is read back by id, shows up in the unresolved list
 * and leaves that list once it is marked resolved. The fixture's helpers run each asynchronous
 * call to completion, so steps take effect in the order written. Tests and repository share one
 * clock, which lets detection times be compared exactly.
 */
#include "infrastructure/repositories/sync/conflict_staging_repository.h"
#include "infrastructure/repositories/sync/json_format_error.h"
#include "support/test_library_database.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

class ConflictStagingRepositoryTest : public ::testing::Test {
protected:
    // Gives a valid conflict for dialog d1 in which only the id and the remote snapshot vary.
    // Tests that need other values change them on the returned copy.
    ConflictStagingRepository::StagedConflict conflict(const QString& id, const QString& remote = QStringLiteral("{}"))
    {
        return {.id = id,
                .entityType = SyncEntityType::dialog,
                .entityId = QStringLiteral("d1"),
                .accountId = QStringLiteral("acc"),
                .conflictKind = ConflictKind::staleWrite,
                .remoteRowVersion = 4,
                .remoteSnapshotJson = remote,
                .localSnapshotJson = QStringLiteral("{\"autoForkFallbackRepair\":true}")};
    }

    void stage(const ConflictStagingRepository::StagedConflict& staged)
    {
        testing::runToCompletion(conflicts.stageConflict(staged));
    }

    // The result is dereferenced unchecked, so the id must have been staged before.
    ConflictStagingEntry entry(const QString& id) { return *testing::runToCompletion(conflicts.getById(id)); }

    QStringList unresolvedIds()
    {
        QStringList ids;
        for (const ConflictStagingEntry& row : testing::runToCompletion(conflicts.listUnresolvedConflicts())) {
            ids.append(row.id);
        }
        return ids;
    }

    // Has to stand before the repository, which takes its database and clock from here, because
    // members are initialized in declaration order.
    testing::TestLibraryDatabase library;
    ConflictStagingRepository conflicts{library.database(), library.clock()};
};

TEST_F(ConflictStagingRepositoryTest, StagingAnIdAgainOverwritesItReopensItAndKeepsItsFirstDetection)
{
    const qint64 first = library.clock().nowMs();
    stage(conflict(QStringLiteral("pull-staleWrite:dialog:d1")));
    EXPECT_EQ(entry(QStringLiteral("pull-staleWrite:dialog:d1")).detectedAt, first);
    EXPECT_EQ(entry(QStringLiteral("pull-staleWrite:dialog:d1")).resolvedAt, std::nullopt);

    // The result is the number of rows changed, so a known id gives 1. An unknown id gives 0 and
    // is no error.
    EXPECT_EQ(testing::runToCompletion(conflicts.markResolved(QStringLiteral("pull-staleWrite:dialog:d1"), first + 1)),
              1);
    EXPECT_EQ(testing::runToCompletion(conflicts.markResolved(QStringLiteral("unknown"), first + 1)), 0);
    EXPECT_TRUE(unresolvedIds().isEmpty());

    // Without this step a detection time rewritten by the second staging would equal the first one
    // and go unnoticed.
    library.clock().advance(50);
    ConflictStagingRepository::StagedConflict again =
        conflict(QStringLiteral("pull-staleWrite:dialog:d1"), QStringLiteral("{\"title\":\"remote\"}"));
    // The kind changes and three fields that held values become none, so a staging that merged
    // with the old row instead of replacing it would fail the comparison below.
    again.conflictKind = ConflictKind::remoteDeleted;
    again.accountId = std::nullopt;
    again.remoteRowVersion = std::nullopt;
    again.localSnapshotJson = std::nullopt;
    stage(again);
    EXPECT_EQ(entry(QStringLiteral("pull-staleWrite:dialog:d1")),
              (ConflictStagingEntry{.id = QStringLiteral("pull-staleWrite:dialog:d1"),
                                    .entityType = SyncEntityType::dialog,
                                    .entityId = QStringLiteral("d1"),
                                    .accountId = std::nullopt,
                                    .conflictKind = ConflictKind::remoteDeleted,
                                    .remoteRowVersion = std::nullopt,
                                    .remoteSnapshotJson = QStringLiteral("{\"title\":\"remote\"}"),
                                    .localSnapshotJson = std::nullopt,
                                    .detectedAt = first,
                                    .resolvedAt = std::nullopt}));
    // Staging cleared resolvedAt, so the id that had left the list is back in it.
    EXPECT_EQ(unresolvedIds(), QStringList{QStringLiteral("pull-staleWrite:dialog:d1")});
}

TEST_F(ConflictStagingRepositoryTest, UnresolvedConflictsComeNewestFirst)
{
    // With a start time of t, the rows are detected at t, t + 10 and t + 20.
    for (const QString& id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        stage(conflict(id));
        library.clock().advance(10);
    }
    testing::runToCompletion(conflicts.markResolved(QStringLiteral("b"), 1));
    // Happens at t + 30 but keeps the detection time t, so c at t + 20 still comes first. A
    // refreshed time would put a at the top.
    stage(conflict(QStringLiteral("a")));
    EXPECT_EQ(unresolvedIds(), (QStringList{QStringLiteral("c"), QStringLiteral("a")}));
}

TEST_F(ConflictStagingRepositoryTest, SnapshotsThatAreNotJsonAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        QString remote;
        std::optional<QString> local;
        QString field;
    };
    // Each case has one bad snapshot, and field names the column the error must mention. The third
    // one has a valid remote value, so only its local value can cause the refusal.
    const std::vector<Case> cases = {
        {"empty remote", QString(), std::nullopt, QStringLiteral("conflict_staging.remote_snapshot_json")},
        {"broken remote", QStringLiteral("{"), std::nullopt, QStringLiteral("conflict_staging.remote_snapshot_json")},
        {"broken local", QStringLiteral("[]"), QStringLiteral("nope"),
         QStringLiteral("conflict_staging.local_snapshot_json")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConflictStagingRepository::StagedConflict staged = conflict(QStringLiteral("x"), c.remote);
        staged.localSnapshotJson = c.local;
        try {
            stage(staged);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "invalid JSON was staged";
        } catch (const JsonFormatError& error) {
            EXPECT_TRUE(
                error.message().startsWith(QStringLiteral("Invalid JSON for ") + c.field + QStringLiteral(": ")))
                << error.message().toStdString();
        }
    }
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM conflict_staging")), 0);

    // Any JSON value passes, scalars included.
    ConflictStagingRepository::StagedConflict scalar = conflict(QStringLiteral("y"), QStringLiteral("42"));
    scalar.localSnapshotJson = QStringLiteral("null");
    EXPECT_NO_THROW(stage(scalar));
}

} // namespace
} // namespace quillory
