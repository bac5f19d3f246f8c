/*
 * Covers the single row that binds the library to an account, and the list of account ids gathered
 * from the sync bookkeeping tables. The binding is written and read through the repository. For
 * the history, raw SQL puts rows straight into the tables, and the tests then compare which ids
 * come back, in what order and how often.
 */
#include "infrastructure/repositories/sync/library_sync_binding_repository.h"
#include "support/test_library_database.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

class LibrarySyncBindingRepositoryTest : public ::testing::Test {
protected:
    QStringList history() { return testing::runToCompletion(bindings.listHistoricalAccountIds()); }

    void execute(const QString& sql)
    {
        library.write<void>([sql](WriteContext& context) { context.connection().execute(sql); });
    }

    // Leaves the push time unset, so that only the cursor or the state of the row can make it
    // count as progress.
    void syncStateRow(const QString& account, qint64 cursor, const QString& state)
    {
        execute(QStringLiteral("INSERT INTO sync_state (account_id, last_applied_commit_id, bootstrap_state, "
                               "created_at, updated_at) VALUES ('%1', %2, '%3', 1, 1)")
                    .arg(account)
                    .arg(cursor)
                    .arg(state));
    }

    testing::TestLibraryDatabase library;
    LibrarySyncBindingRepository bindings{library.database()};
};

TEST_F(LibrarySyncBindingRepositoryTest, ARebindingReplacesTheWholeRowAndBlankDetailsAreStoredNull)
{
    EXPECT_FALSE(testing::runToCompletion(bindings.readBinding()));
    // The three details are treated differently: the name of blanks becomes none, the email loses
    // its outer blanks, and the account id keeps them exactly as given.
    testing::runToCompletion(bindings.upsertBinding(QStringLiteral(" acc-1 "), QStringLiteral("   "), 100,
                                                    QStringLiteral(" me@example.com "), QStringLiteral("user-1")));
    EXPECT_EQ(*testing::runToCompletion(bindings.readBinding()),
              (LibrarySyncBinding{.bindingKey = QStringLiteral("current_library"),
                                  .accountId = QStringLiteral(" acc-1 "),
                                  .userId = QStringLiteral("user-1"),
                                  .userEmail = QStringLiteral("me@example.com"),
                                  .accountName = std::nullopt,
                                  .boundAt = 100}));

    testing::runToCompletion(
        bindings.upsertBinding(QStringLiteral("acc-2"), QStringLiteral("Work"), 200, std::nullopt, std::nullopt));
    // The user id and email are left at their defaults in the expected row, so anything carried
    // over from acc-1 would make the comparison fail.
    EXPECT_EQ(*testing::runToCompletion(bindings.readBinding()),
              (LibrarySyncBinding{.bindingKey = QStringLiteral("current_library"),
                                  .accountId = QStringLiteral("acc-2"),
                                  .accountName = QStringLiteral("Work"),
                                  .boundAt = 200}));
    // Both bindings use the key current_library, so the second replaces the first and the count
    // stays at 1.
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM library_sync_binding")), 1);
}

TEST_F(LibrarySyncBindingRepositoryTest, HistoryCountsRealProgressAndEveryBookkeepingTable)
{
    EXPECT_TRUE(history().isEmpty());
    // A row made for a first sync that never ran is no history.
    syncStateRow(QStringLiteral("pending-only"), 0, QStringLiteral("initialSyncPending"));
    EXPECT_TRUE(history().isEmpty());

    // The next three rows each carry one sign of progress: the state ready with cursor 0, cursor 5
    // while still pending, and a push time while the state is notStarted. Any one of them is
    // enough.
    syncStateRow(QStringLiteral("ready"), 0, QStringLiteral("ready"));
    syncStateRow(QStringLiteral("pulled"), 5, QStringLiteral("initialSyncPending"));
    execute(QStringLiteral("INSERT INTO sync_state (account_id, last_successful_push_at, bootstrap_state, created_at, "
                           "updated_at) VALUES ('pushed', 9, 'notStarted', 1, 1)"));
    execute(QStringLiteral("INSERT INTO local_library_operation_locks (lock_key, operation, account_id, owner_id, "
                           "acquired_at) VALUES ('exclusive_library_mutation', 'restore_reset', 'locker', 'o', 1)"));
    // Of these three conflicts only the first adds an account. The one with blanks and the one
    // with NULL must not put an empty entry in the list.
    execute(QStringLiteral("INSERT INTO conflict_staging (id, entity_type, entity_id, account_id, conflict_kind, "
                           "remote_snapshot_json, detected_at) VALUES ('c', 'dialog', 'd', 'staged', 'staleWrite', "
                           "'{}', 1), ('c2', 'dialog', 'd2', '   ', 'staleWrite', '{}', 1), "
                           "('c3', 'dialog', 'd3', NULL, 'staleWrite', '{}', 1)"));
    // No columns are named here, so the values must follow the table's column order and a change
    // to that table has to be repeated in this statement.
    execute(QStringLiteral("INSERT INTO acknowledged_delete_barriers VALUES ('barred', 'dialog', 'd', 'dialog', 'd', "
                           "NULL, 1)"));
    // The ids come sorted, not in the order of insertion, and pending-only is still absent.
    EXPECT_EQ(history(), (QStringList{QStringLiteral("barred"), QStringLiteral("locker"), QStringLiteral("pulled"),
                                      QStringLiteral("pushed"), QStringLiteral("ready"), QStringLiteral("staged")}));
}

TEST_F(LibrarySyncBindingRepositoryTest, HistoryOrdersWithoutCaseAndListsAnAccountPaddedWithBlanksOnce)
{
    // Six rows make four ids: 'acc', ' acc' and 'acc ' become one once trimmed, while 'Acc', 'b'
    // and 'B' remain separate because case still tells ids apart.
    execute(QStringLiteral(
        "INSERT INTO entity_sync_meta (entity_type, entity_id, account_id, dirty, pending_delete, updated_at) VALUES "
        "('dialog', '1', 'acc', 0, 0, 1), ('dialog', '2', ' acc', 0, 0, 1), ('dialog', '3', 'Acc', 0, 0, 1), "
        "('dialog', '4', 'b', 0, 0, 1), ('dialog', '5', 'acc ', 0, 0, 1), ('dialog', '6', 'B', 0, 0, 1)"));
    const QStringList ids = history();
    // Stops the test on a wrong count, since the slices below rely on two pairs.
    ASSERT_EQ(ids.size(), 4) << ids.join(QLatin1Char('|')).toStdString();
    // The order within a pair that differs only in case is left open, so the pairs are compared in
    // lower case.
    EXPECT_EQ(QStringList(ids.mid(0, 2)).join(QLatin1Char(',')).toLower(), QStringLiteral("acc,acc"));
    EXPECT_TRUE(ids.contains(QStringLiteral("acc")) && ids.contains(QStringLiteral("Acc")));
    EXPECT_EQ(QStringList(ids.mid(2)).join(QLatin1Char(',')).toLower(), QStringLiteral("b,b"));
}

} // namespace
} // namespace quillory
