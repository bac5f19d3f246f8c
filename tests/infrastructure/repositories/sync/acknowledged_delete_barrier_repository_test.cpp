/*
 * Checks the rows that remember which entities were covered by an acknowledged delete, and under
 * which deletion root. An entity has one barrier per account, identified by its id together with
 * its type, and that row names the root that last claimed it. The tests write barriers inside a
 * library write, then read them back by entity or by root to see what was added, replaced, moved
 * or left alone.
 */
#include "infrastructure/repositories/sync/acknowledged_delete_barrier_repository.h"
#include "support/test_library_database.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillory {
namespace {

using Type = SyncEntityType;

// Writes go through library.write because the repository's write methods take the caller's
// WriteContext and join that transaction; the lookups run on their own.
class AcknowledgedDeleteBarrierRepositoryTest : public ::testing::Test {
protected:
    // The lineage may be empty, may repeat an entity and may name the root itself. A version of
    // std::nullopt is stored as an unknown root version.
    void acknowledge(const QString& account, const QString& rootId, Type rootType,
                     const std::vector<SyncEntityReference>& lineage, std::optional<qint64> version, qint64 at)
    {
        library.write<void>([&](WriteContext& context) {
            barriers.replaceForAcknowledgedDeleteInCurrentTransaction(context, account, at, rootId, rootType, lineage,
                                                                      version);
        });
    }

    std::optional<AcknowledgedDeleteBarrier> barrier(const QString& entityId, Type type,
                                                     const QString& account = QStringLiteral("acc"))
    {
        return testing::runToCompletion(barriers.getForEntity(account, entityId, type));
    }

    // Sorted, so the expectations do not depend on the order in which the rows are listed.
    QStringList rootMembers(const QString& rootId, Type rootType, const QString& account = QStringLiteral("acc"))
    {
        QStringList ids;
        for (const AcknowledgedDeleteBarrier& row :
             testing::runToCompletion(barriers.listForDeletionRoot(account, rootId, rootType))) {
            ids.append(row.entityId);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    qint64 rowCount() { return library.scalar(QStringLiteral("SELECT COUNT(*) FROM acknowledged_delete_barriers")); }

    testing::TestLibraryDatabase library;
    AcknowledgedDeleteBarrierRepository barriers{library.database()};
};

// The four lineage entries name c1 twice and the root p1 once, which leaves three rows: p1, c1 and
// d1.
TEST_F(AcknowledgedDeleteBarrierRepositoryTest, ALineageIsWrittenOncePerDistinctEntityUnderItsRoot)
{
    acknowledge(QStringLiteral("acc"), QStringLiteral("p1"), Type::project,
                {{Type::conversation, QStringLiteral("c1")},
                 {Type::project, QStringLiteral("p1")},
                 {Type::conversation, QStringLiteral("c1")},
                 {Type::dialog, QStringLiteral("d1")}},
                std::nullopt, 100);
    EXPECT_EQ(rowCount(), 3);
    // A lineage row carries the root's id and type next to its own, and the root version stays
    // null when none was given.
    EXPECT_EQ(*barrier(QStringLiteral("d1"), Type::dialog),
              (AcknowledgedDeleteBarrier{.accountId = QStringLiteral("acc"),
                                         .entityType = Type::dialog,
                                         .entityId = QStringLiteral("d1"),
                                         .deletionRootEntityType = Type::project,
                                         .deletionRootEntityId = QStringLiteral("p1"),
                                         .resolvedRootRowVersion = std::nullopt,
                                         .acknowledgedAt = 100}));

    // Acknowledging the root again replaces its own row; the lineage rows stay.
    acknowledge(QStringLiteral("acc"), QStringLiteral("p1"), Type::project, {}, 7, 200);
    // The empty lineage does not clear the earlier one: p1 moves to version 7 and time 200, while
    // c1 keeps time 100.
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(barrier(QStringLiteral("p1"), Type::project)->resolvedRootRowVersion, 7);
    EXPECT_EQ(barrier(QStringLiteral("p1"), Type::project)->acknowledgedAt, 200);
    EXPECT_EQ(barrier(QStringLiteral("c1"), Type::conversation)->acknowledgedAt, 100);

    // Another root takes over an entity's one barrier; the first root's other rows stay.
    acknowledge(QStringLiteral("acc"), QStringLiteral("c9"), Type::conversation, {{Type::dialog, QStringLiteral("d1")}},
                3, 300);
    // The row for d1 is repointed, not copied, so it leaves p1's members and joins those of c9.
    // The root c9 gets a row of its own although its lineage did not list it.
    EXPECT_EQ(barrier(QStringLiteral("d1"), Type::dialog)->deletionRootEntityId, QStringLiteral("c9"));
    EXPECT_EQ(rootMembers(QStringLiteral("p1"), Type::project),
              (QStringList{QStringLiteral("c1"), QStringLiteral("p1")}));
    EXPECT_EQ(rootMembers(QStringLiteral("c9"), Type::conversation),
              (QStringList{QStringLiteral("c9"), QStringLiteral("d1")}));
}

// Both accounts hold a barrier for the same conversation c1, so a query that forgot the account
// would return or delete the wrong row.
TEST_F(AcknowledgedDeleteBarrierRepositoryTest, LookupsAndDeletesStayWithinTheirAccountAndRoot)
{
    acknowledge(QStringLiteral("acc"), QStringLiteral("c1"), Type::conversation, {{Type::dialog, QStringLiteral("d1")}},
                4, 100);
    acknowledge(QStringLiteral("other"), QStringLiteral("c1"), Type::conversation, {}, 4, 100);

    EXPECT_TRUE(barrier(QStringLiteral("c1"), Type::conversation, QStringLiteral("other")));
    EXPECT_FALSE(barrier(QStringLiteral("d1"), Type::dialog, QStringLiteral("other")));
    // The id c1 exists as a conversation, but asking for it as a dialog finds nothing, since the
    // type is part of the key. The same holds for the root type in the listing below.
    EXPECT_FALSE(barrier(QStringLiteral("c1"), Type::dialog));
    EXPECT_TRUE(rootMembers(QStringLiteral("c1"), Type::conversation, QStringLiteral("nobody")).isEmpty());
    EXPECT_TRUE(rootMembers(QStringLiteral("c1"), Type::project).isEmpty());

    // Returns the number of rows deleted, always aiming at dialog d1 in "acc" and varying just the
    // root.
    const auto deleteTarget = [&](const QString& rootId) {
        return library.write<int>([&](WriteContext& context) {
            return barriers.deleteTargetInCurrentTransaction(context, QStringLiteral("acc"), rootId, Type::conversation,
                                                             QStringLiteral("d1"), Type::dialog);
        });
    };
    // Naming the wrong root deletes nothing: d1 belongs to c1, so c2 gives 0 and c1 gives 1.
    EXPECT_EQ(deleteTarget(QStringLiteral("c2")), 0);
    EXPECT_EQ(deleteTarget(QStringLiteral("c1")), 1);
    EXPECT_FALSE(barrier(QStringLiteral("d1"), Type::dialog));

    const int deleted = library.write<int>([&](WriteContext& context) {
        return barriers.deleteForDeletionRootInCurrentTransaction(context, QStringLiteral("acc"), QStringLiteral("c1"),
                                                                  Type::conversation);
    });
    // Just the root's own row is left to delete, because d1 went in the step above. The one
    // remaining row is c1 in the other account.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_TRUE(barrier(QStringLiteral("c1"), Type::conversation, QStringLiteral("other")));
}

} // namespace
} // namespace quillory
