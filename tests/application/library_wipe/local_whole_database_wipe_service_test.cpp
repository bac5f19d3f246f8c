/*
 * Runs the wipe of a whole library against an SQLite database filled with content, sync
 * bookkeeping and a stored file. A guard built on the restore marker and the operation locks
 * decides first whether the wipe may run. If it may, the content and its files go, one reserved
 * project is put back, and with the session kept the sync tables are emptied and the binding is
 * rechecked. Without the session, the sync side is left to a callback that runs before the content
 * is deleted. The tests compare row counts, files and cleanup jobs.
 */
#include "application/services/library_wipe/local_whole_database_wipe_service.h"

#include "application/services/sync/local_library_destructive_operation_guard.h"
#include "application/services/sync/restore_reset_marker_store.h"
#include "application/sync/local_delete_purge_fixture.h"
#include "application/sync/restore_reset_fakes.h"
#include "infrastructure/repositories/search_repository.h"
#include "infrastructure/repositories/sync/local_library_operation_lock_repository.h"

#include "core/quillory_error.h"

#include <gmock/gmock.h>

#include <functional>

namespace quillory::testing {
namespace {

using InMemoryMarkerStore = RecordingMarkerStore;

// Every table the wipe must leave empty, and those it must not touch.
const char* const kContentTables[] = {"dialogs",     "dialog_versions", "dialog_tags", "tags",       "snippets",
                                      "attachments", "conversations",   "dialog_fts",  "snippet_fts"};
// Emptied by the wipe itself only when the session is kept. The projects table is in neither list
// because the wipe leaves the reserved project there, and local_library_operation_locks is left
// out because rows under other keys survive.
const char* const kSyncTables[] = {"pending_mutations",    "sync_state",
                                   "entity_sync_meta",     "acknowledged_delete_barriers",
                                   "library_sync_binding", "attachment_local_cache",
                                   "conflict_staging",     "conflict_fork_jobs",
                                   "sync_local_counters"};

// The members are public because the lambdas of the blocked cases work on the fixture from outside
// the class.
class LocalWholeDatabaseWipeServiceTest : public LocalDeletePurgeFixture {
public:
    // No account-data callback is given, so this service is used only with wipe(true). The test
    // for wipe(false) builds its own service.
    LocalWholeDatabaseWipeServiceTest()
        : wipe_({
              .database = library_.database(),
              .libraryOperations = operations_,
              .guard = guard_,
              .deletePurge = purge(),
              .clock = library_.clock(),
              .recheckBinding = [this]() -> QCoro::Task<> {
                  // Counts the calls, so tests can tell that a completed wipe rechecks the binding
                  // once and a refused one not at all.
                  ++bindingRechecks_;
                  co_return;
              },
              .wipeAccountData = {},
          })
    {
    }

    void execute(const QString& sql, const std::vector<SqlValue>& parameters = {})
    {
        library_.write<void>(
            [sql, parameters](WriteContext& context) { context.connection().execute(sql, parameters); });
    }

    // SQL cannot take a table name as a bound parameter, so it is joined to the text. Only fixed
    // names from this file are passed in.
    qint64 rows(const QString& table) { return library_.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table); }

    // Two projects with a task each, prompts with versions, tags, an attachment with its file, a
    // snippet, and the bookkeeping of sync (outbox, metadata, binding, counters, a conflict).
    void populate()
    {
        library_.insertProject("project-a", "A");
        library_.insertConversation("conv-a", "project-a");
        library_.insertConversation("conv-b");
        for (const QString& dialog : {QStringLiteral("dialog-1"), QStringLiteral("dialog-2")}) {
            library_.insertDialog({.id = dialog,
                                   .conversationId = QStringLiteral("conv-a"),
                                   .draftText = QStringLiteral("words of ") + dialog,
                                   .plainTextSearchBody = QStringLiteral("words of ") + dialog});
            library_.insertVersion(dialog, 1, QStringLiteral("words"));
            // The index update gets only the id, so dialog and version have to be stored before
            // it. Without it dialog_fts would start out empty, and finding it empty after the wipe
            // would prove nothing.
            library_.write<void>(
                [dialog](WriteContext& context) { SearchRepository::syncDialogIndex(context, dialog); });
        }
        library_.insertAttachment("file-1", "dialog-1", "notes.txt");
        // Row and file are created separately. With the row alone, the deletion of stored files
        // would go untested.
        writeStoredFile("attachments/file-1");
        execute("INSERT INTO tags (id, name, normalized_name, created_at, updated_at) VALUES ('tag', 't', 't', 1, 1)");
        execute("INSERT INTO dialog_tags (dialog_id, tag_id, created_at) VALUES ('dialog-1', 'tag', 1)");
        execute("INSERT INTO snippets (id, title, content, created_at, updated_at) VALUES ('snip', 's', 'b', 1, 1)");
        // Written by hand, since the snippet above is also inserted with plain SQL and its search
        // row is wanted for the check of snippet_fts.
        execute("INSERT INTO snippet_fts (snippet_id, title, content) VALUES ('snip', 's', 'b')");
        execute("INSERT INTO attachment_local_cache (attachment_id, created_at, updated_at) VALUES ('file-1', 1, 1)");
        execute("INSERT INTO pending_mutations (client_mutation_id, entity_type, entity_id, operation, "
                "changed_fields_json, local_enqueue_seq, created_at, updated_at) "
                "VALUES ('m', 'dialog', 'dialog-1', 'update', '{}', 1, 1, 1)");
        execute("INSERT INTO entity_sync_meta (entity_type, entity_id, dirty, updated_at) VALUES ('dialog', "
                "'dialog-1', 1, 1)");
        execute("INSERT INTO conflict_staging (id, entity_type, entity_id, conflict_kind, remote_snapshot_json, "
                "detected_at) VALUES ('c', 'dialog', 'dialog-1', 'staleWrite', '{}', 1)");
        // OR REPLACE makes this work whether or not the counter already has a row.
        execute("INSERT OR REPLACE INTO sync_local_counters (counter_name, last_issued_value, updated_at) "
                "VALUES ('pending_mutation_enqueue_seq', 7, 1)");
        execute("INSERT INTO sync_state (account_id, created_at, updated_at) VALUES ('account-1', 1, 1)");
        // The wipe has to empty this table as a whole; it cannot count on a row having one
        // particular key.
        execute("INSERT INTO library_sync_binding (binding_key, account_id, user_email, bound_at) "
                "VALUES ('library', 'account-1', 'jonathan@example.org', 1)");
        // The barrier names a dialog that populate() never creates, so the wipe cannot reach this
        // row by way of the dialogs it deletes.
        execute("INSERT INTO acknowledged_delete_barriers (account_id, entity_type, entity_id, "
                "deletion_root_entity_type, deletion_root_entity_id, acknowledged_at) "
                "VALUES ('account-1', 'dialog', 'gone', 'dialog', 'gone', 1)");
    }

    // Waits for the whole wipe. A refusal is thrown from here, which the blocked test relies on.
    void wipe(bool preserveSession) { runToCompletion(wipe_.wipe(preserveSession)); }

    InMemoryMarkerStore markers_;
    LocalLibraryOperationLockRepository locks_{library_.database()};
    LocalLibraryDestructiveOperationGuard guard_{markers_, locks_};
    int bindingRechecks_ = 0;
    LocalWholeDatabaseWipeService wipe_;
};

TEST_F(LocalWholeDatabaseWipeServiceTest, KeepingTheSessionLeavesOnlyTheReservedProjectAndDeletesTheFiles)
{
    populate();
    // A row under another key is not the exclusive lock: the wipe may run, and leaves it alone.
    execute("INSERT INTO local_library_operation_locks (lock_key, operation, account_id, owner_id, acquired_at) "
            "VALUES ('other_key', 'restore_reset', 'a', 'o', 1)");
    // Set after populate(), so the created_at checked below shows that the reserved project was
    // written by the wipe, at 1700000000000.
    library_.clock().setNowMs(1'700'000'000'000);

    wipe(true);

    for (const char* table : kContentTables) {
        EXPECT_EQ(rows(table), 0) << table;
    }
    for (const char* table : kSyncTables) {
        EXPECT_EQ(rows(table), 0) << table;
    }
    // The one row left is 'other_key'. A lock that the wipe had taken and not released would make
    // it two.
    EXPECT_EQ(rows("local_library_operation_locks"), 1);
    // Joining the columns into one string lets a single comparison cover id, name, flag and
    // creation time.
    EXPECT_EQ(
        library_.text("SELECT id || '|' || name || '|' || is_default_no_project || '|' || created_at FROM projects"),
        "project_no_project|[No project]|1|1700000000000");
    EXPECT_FALSE(storedEntryExists("attachments/file-1"));
    EXPECT_TRUE(jobs().empty()) << "the cleanup job of a deleted file is removed";
    EXPECT_EQ(bindingRechecks_, 1);
}

TEST_F(LocalWholeDatabaseWipeServiceTest, AnEmptyLibraryWipedTwiceBackToBackHoldsTheReservedProjectOnce)
{
    // Both wipes are started before either is awaited, so the second may arrive while the first is
    // still running. It must neither fail nor add a second reserved project, and it does a recheck
    // of its own.
    QCoro::Task<> first = wipe_.wipe(true);
    QCoro::Task<> second = wipe_.wipe(true);
    runToCompletion(std::move(first));
    runToCompletion(std::move(second));

    EXPECT_EQ(rows("projects"), 1);
    EXPECT_EQ(bindingRechecks_, 2);
}

TEST_F(LocalWholeDatabaseWipeServiceTest, WithoutKeepingTheSessionTheAccountDataWipeRunsFirstInTheQueue)
{
    populate();
    QStringList steps;
    // Built without a binding recheck, so wipe(false) has to complete without one.
    LocalWholeDatabaseWipeService wipe({
        .database = library_.database(),
        .libraryOperations = operations_,
        .guard = guard_,
        .deletePurge = purge(),
        .clock = library_.clock(),
        .recheckBinding = {},
        .wipeAccountData = [this, &steps](LibraryOperationContext) -> QCoro::Task<> {
            // Counting from inside the callback reveals the order. The 2 dialogs of populate() are
            // still there, so the content has not been deleted yet; a callback run last would
            // report 0.
            steps << QStringLiteral("account data, %1 prompts").arg(rows("dialogs"));
            co_return;
        },
    });

    runToCompletion(wipe.wipe(false));

    EXPECT_EQ(steps, QStringList{"account data, 2 prompts"});
    EXPECT_EQ(rows("dialogs"), 0);
    EXPECT_EQ(rows("pending_mutations"), 1) << "the sync side belongs to the account-data wipe";
}

// Each refusal leaves every row and file where it was.
struct BlockedCase {
    const char* name;
    // Puts the obstacle in place on the running test, after the library has been filled.
    std::function<void(LocalWholeDatabaseWipeServiceTest&)> block;
    QString message;
};

class LocalWholeDatabaseWipeBlockedTest : public LocalWholeDatabaseWipeServiceTest,
                                          public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(LocalWholeDatabaseWipeBlockedTest, RefusesBeforeChangingAnything)
{
    populate();
    GetParam().block(*this);
    // One count per table in a fixed order, so the two lists differ as soon as any table changes
    // its size.
    const auto counts = [this] {
        QList<qint64> result;
        for (const char* table : kContentTables) {
            result << rows(table);
        }
        for (const char* table : kSyncTables) {
            result << rows(table);
        }
        return result;
    };
    const QList<qint64> before = counts();

    try {
        wipe(true);
        // FAIL() records the failure and returns from the test, so a wipe that wrongly goes
        // through does not reach the checks below.
        FAIL() << "the wipe ran";
    } catch (const QuilloryError& error) {
        EXPECT_EQ(error.message(), GetParam().message);
    }

    EXPECT_EQ(counts(), before);
    // These are project-a and one that populate() does not name. A wipe would have left a single
    // row.
    EXPECT_EQ(rows("projects"), 2);
    EXPECT_TRUE(storedEntryExists("attachments/file-1"));
    // A cleanup job left behind would mean that the refused wipe had already begun to dispose of
    // files.
    EXPECT_TRUE(jobs().empty());
    EXPECT_EQ(bindingRechecks_, 0);
}

// The two cases cover the guard's two sources, the marker store and the lock table. Their messages
// differ, so the comparison also shows which of them refused.
INSTANTIATE_TEST_SUITE_P(
    Blocks, LocalWholeDatabaseWipeBlockedTest,
    ::testing::Values(
        BlockedCase{"ActiveMarker",
                    [](LocalWholeDatabaseWipeServiceTest& test) {
                        test.markers_.marker = RestoreResetMarker{.restoreResetRequired = true,
                                                                  .clientRestoreId = QStringLiteral("restore-1"),
                                                                  .phase = RestoreResetMarker::importStarted};
                    },
                    "Whole local library wipe is blocked while restore/reset phase IMPORT_STARTED is active."},
        BlockedCase{"LibraryLock", [](LocalWholeDatabaseWipeServiceTest& test) { test.library_.lockLibrary(); },
                    "local library writes are blocked while restore_reset is active."}),
    [](const ::testing::TestParamInfo<BlockedCase>& info) { return std::string(info.param.name); });

TEST_F(LocalWholeDatabaseWipeServiceTest, AFinishedMarkerDoesNotBlock)
{
    populate();
    // Differs from the ActiveMarker case only in its phase. restoreResetRequired is still true, so
    // it is the completed phase that lets the wipe run.
    markers_.marker = RestoreResetMarker{.restoreResetRequired = true,
                                         .clientRestoreId = QStringLiteral("restore-1"),
                                         .phase = RestoreResetMarker::completed};
    wipe(true);
    EXPECT_EQ(rows("dialogs"), 0);
}

} // namespace
} // namespace quillory::testing
