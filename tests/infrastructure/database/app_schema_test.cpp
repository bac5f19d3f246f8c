#include "domain/records/attachment_local_cache_table.h"
#include "domain/records/conflict_fork_jobs_table.h"
#include "domain/records/dialogs_table.h"
#include "domain/records/projects_table.h"
#include "domain/records/snippets_table.h"
#include "domain/records/sync_state_table.h"
#include "infrastructure/database/app_schema.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/storage/app_storage_exception.h"
#include "support/temporary_storage_root.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

#include <memory>

namespace quillory {
namespace {

// A fixed opening time, in milliseconds, lets tests compare the timestamps of the seeded project
// exactly and express later openings as offsets from it.
constexpr qint64 kOpenedAt = 1'700'000'000'000;

// Collects the first column of every row, in the order the statement returns them. That column
// must hold text: std::get throws std::bad_variant_access for NULL or a number.
QStringList textColumn(SqliteConnection& connection, const QString& sql, const std::vector<SqlValue>& parameters = {})
{
    QStringList values;
    for (const SqlRow& row : connection.query(sql, parameters)) {
        values << std::get<QString>(row.at(0));
    }
    return values;
}

// The name is pasted into the statement, since SQLite cannot bind a table name. It may therefore
// carry a WHERE clause as well, which the trigger count uses. COUNT(*) yields one row even for an
// empty table, so the scalar can be dereferenced.
qint64 countRows(SqliteConnection& connection, const QString& table)
{
    // Table names here come from the test's own lists.
    return std::get<qint64>(*connection.queryScalar(QStringLiteral("SELECT COUNT(*) FROM ") + table));
}

// Holds one file and at most one connection of its own to it. A test may call open() repeatedly to
// play successive sessions on the same file; writeFile() and fileDigest() work on that file
// without touching the held connection.
class AppSchemaTest : public ::testing::Test {
protected:
    QString path() const { return root.filePath(QStringLiteral("data.sqlite")); }

    // Each call replaces the held connection, so references returned by earlier calls, and table
    // operations built on them, must not be used afterwards. With the default upgrade a file of an
    // older version is refused.
    SqliteConnection& open(qint64 nowMs = kOpenedAt, const SchemaUpgrade& upgrade = unavailableSchemaUpgrade)
    {
        // The member is set before the sequence runs, so it still holds an open connection when
        // the sequence throws. Tests that expect a failure reset it before they look at the file
        // again.
        connection = std::make_unique<SqliteConnection>(path());
        AppSchema::openingSequence(*connection, nowMs, upgrade);
        return *connection;
    }

    // A file that holds only what `sql` creates, stamped with `version`.
    void writeFile(const QString& sql, int version)
    {
        // A local connection, closed on return, so the next opening starts from a file nobody else
        // holds.
        SqliteConnection file(path());
        if (!sql.isEmpty()) {
            file.executeScript(sql);
        }
        file.setUserVersion(version);
    }

    // Covers the main file only. Content still in a write-ahead log would not show up here, so the
    // test that uses it checks for the log separately.
    QByteArray fileDigest() const
    {
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    testing::TemporaryStorageRoot root;
    // Declared after root and therefore destroyed before it: the connection is closed while its
    // directory is still managed.
    std::unique_ptr<SqliteConnection> connection;
};

TEST_F(AppSchemaTest, NewFileGetsTheWholeSchemaAndTheDefaultProject)
{
    SqliteConnection& db = open();
    EXPECT_EQ(db.userVersion(), 16);
    EXPECT_EQ(db.queryScalar(QStringLiteral("PRAGMA journal_mode;")), SqlValue(QStringLiteral("wal")));
    EXPECT_EQ(db.queryScalar(QStringLiteral("PRAGMA foreign_keys;")), SqlValue(qint64{1}));
    // SQLite reads a negative cache_size as an amount in KiB and a positive one as a number of
    // pages, hence the minus sign.
    EXPECT_EQ(db.queryScalar(QStringLiteral("PRAGMA cache_size;")), SqlValue(qint64{-AppSchema::kPageCacheKiB}));

    // On a new file the rowid order of sqlite_master is the order of creation, so the list below
    // also fixes the sequence in which tables are created. The full-text tables are left out
    // because each brings several shadow tables with it.
    const QStringList tables = textColumn(
        db,
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE '%fts%' ORDER BY rowid"));
    EXPECT_EQ(tables, (QStringList{"projects",
                                   "conversations",
                                   "dialogs",
                                   "dialog_versions",
                                   "tags",
                                   "dialog_tags",
                                   "snippets",
                                   "attachments",
                                   "pending_mutations",
                                   "sync_state",
                                   "entity_sync_meta",
                                   "acknowledged_delete_barriers",
                                   "library_sync_binding",
                                   "attachment_local_cache",
                                   "attachment_transfer_jobs",
                                   "conflict_staging",
                                   "sync_local_counters",
                                   "conflict_fork_jobs",
                                   "local_library_operation_locks",
                                   "attachment_cleanup_jobs"}));
    // The entity specs must name the same tables in the same order, so a table added to the schema
    // has to be added to both.
    QStringList specNames;
    for (const TableSpec* spec : AppSchema::allSchemaEntities()) {
        specNames << spec->sqlName();
    }
    EXPECT_EQ(specNames, tables);

    // Indexes that SQLite makes by itself for UNIQUE and PRIMARY KEY constraints have a NULL sql
    // column; the filter leaves those declared with CREATE INDEX.
    const QStringList indexes = textColumn(
        db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY rowid"));
    EXPECT_EQ(indexes, (QStringList{"conversations_project_id_last_activity_idx",
                                    "dialogs_conversation_id_sort_order_idx", "dialogs_conversation_id_status_idx",
                                    "dialog_versions_dialog_id_version_number_idx", "attachments_dialog_id_idx",
                                    "dialog_tags_tag_id_dialog_id_idx", "projects_single_default_idx",
                                    "entity_sync_meta_pending_delete_idx", "pending_mutations_status_retry_seq_idx",
                                    "pending_mutations_entity_seq_idx", "attachment_transfer_jobs_status_retry_idx",
                                    "attachment_transfer_jobs_attachment_status_idx",
                                    "conflict_staging_resolved_detected_idx", "entity_sync_meta_dirty_updated_idx",
                                    "acknowledged_delete_barriers_root_idx", "conversations_conflict_pack_idx",
                                    "conflict_fork_jobs_original_idx", "attachment_cleanup_jobs_created_idx"}));

    const QString columnsSql = QStringLiteral("SELECT name FROM pragma_table_info(?)");
    EXPECT_EQ(textColumn(db, columnsSql, {QStringLiteral("dialog_fts")}),
              (QStringList{"dialog_id", "conversation_id", "body", "tags", "conversation_title", "project_name"}));
    EXPECT_EQ(textColumn(db, columnsSql, {QStringLiteral("snippet_fts")}),
              (QStringList{"snippet_id", "title", "content"}));

    // Selecting all rows and comparing with a list of one shows both that the seed is right and
    // that nothing else was inserted.
    const std::vector<Project> projects = TableOperations<ProjectsTable>(db).select();
    const Project expected{.id = QStringLiteral("project_no_project"),
                           .name = QStringLiteral("[No project]"),
                           .normalizedName = QStringLiteral("[no project]"),
                           .isDefaultNoProject = true,
                           .createdAt = kOpenedAt,
                           .updatedAt = kOpenedAt};
    EXPECT_EQ(projects, std::vector<Project>{expected});
}

TEST_F(AppSchemaTest, SchemaTextMatchesTheExpectedSchemaFile)
{
    open();
    // Closes the file before another process reads it.
    connection.reset();

    QProcess cli;
    // The shell prints the stored CREATE statements as they were written, so a change of spacing
    // in the schema text fails this test just as a changed column does.
    cli.start(QStringLiteral("sqlite3"), {path(), QStringLiteral(".schema")});
    // waitForFinished is also false when the program could not be started, which is how a machine
    // without the shell shows up here.
    ASSERT_TRUE(cli.waitForFinished(10'000)) << "the sqlite3 command-line shell is needed for this test";
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const QString actual = QString::fromUtf8(cli.readAllStandardOutput());

    // The macro has to expand to a string literal, because it is joined with the file name at
    // compile time.
    QFile expectedFile(QStringLiteral(QUILLORY_DATABASE_TEST_DATA_DIR "/expected_schema.sql"));
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly));
    const QString expected = QString::fromUtf8(expectedFile.readAll());
    EXPECT_EQ(actual.toStdString(), expected.toStdString());
}

TEST_F(AppSchemaTest, ReopeningResetsTheDefaultProjectAndDropsLegacyTriggers)
{
    SqliteConnection& first = open();
    TableOperations<ProjectsTable> projects(first);
    projects.insert({.id = QStringLiteral("p1"),
                     .name = QStringLiteral("Mine"),
                     .normalizedName = QStringLiteral("mine"),
                     .createdAt = 1,
                     .updatedAt = 1});
    // Changes values of two sorts: the name and normalized name, which the next opening must put
    // back, and the creation and archiving times, which it must keep.
    first.execute(QStringLiteral("UPDATE projects SET name = ?, normalized_name = ?, created_at = 5, archived_at = 9 "
                                 "WHERE id = ?"),
                  {QStringLiteral("Renamed"), QStringLiteral("renamed"), QStringLiteral("project_no_project")});
    // The triggers' bodies do nothing; it is their names that mark them for removal at the next
    // opening.
    for (const QString& name : AppSchema::legacyTriggerNames()) {
        first.executeScript(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON dialogs BEGIN SELECT 1; END;").arg(name));
    }

    // From here on `first` and `projects` refer to a connection that no longer exists.
    SqliteConnection& reopened = open(kOpenedAt + 1000);
    TableOperations<ProjectsTable> reopenedProjects(reopened);
    const Project defaultProject = *reopenedProjects.selectByKey({QStringLiteral("project_no_project")});
    EXPECT_EQ(defaultProject.name, QStringLiteral("[No project]"));
    EXPECT_EQ(defaultProject.normalizedName, QStringLiteral("[no project]"));
    EXPECT_EQ(defaultProject.createdAt, 5) << "the first creation time stays";
    EXPECT_EQ(defaultProject.updatedAt, kOpenedAt + 1000);
    EXPECT_EQ(defaultProject.archivedAt, 9);
    EXPECT_EQ(reopenedProjects.selectByKey({QStringLiteral("p1")})->name, QStringLiteral("Mine"));
    // Expands to a count over sqlite_master restricted to triggers, so 0 means that no trigger is
    // left under any name.
    EXPECT_EQ(countRows(reopened, QStringLiteral("sqlite_master WHERE type = 'trigger'")), 0);

    // An opening that finds the row as it should be leaves it alone.
    SqliteConnection& again = open(kOpenedAt + 2000);
    const Project untouched =
        *TableOperations<ProjectsTable>(again).selectByKey({QStringLiteral("project_no_project")});
    EXPECT_EQ(untouched.createdAt, 5);
    // The third opening ran at kOpenedAt + 2000; the stamp of the second shows that the row was
    // not rewritten.
    EXPECT_EQ(untouched.updatedAt, kOpenedAt + 1000);
}

// The version has to be checked before anything that writes, including the switch to write-ahead
// logging. Otherwise the digest would change or a log file would appear.
TEST_F(AppSchemaTest, FileOfANewerVersionIsRefusedAndLeftUntouched)
{
    writeFile(QStringLiteral("CREATE TABLE future (x);"), 17);
    const QByteArray before = fileDigest();

    EXPECT_THROW(open(), AppStorageException);
    // The failed opening leaves its connection in the fixture; it has to be closed before the file
    // on disk is judged.
    connection.reset();

    EXPECT_EQ(fileDigest(), before);
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral("-wal")));
    EXPECT_EQ(SqliteConnection(path()).userVersion(), 17);
}

TEST_F(AppSchemaTest, OlderFileGoesThroughTheUpgradeAndIsRefusedWithoutOne)
{
    // The file has no tables at all, only the version 9, so whatever is found after the second
    // opening came from the upgrade callback or the opening sequence.
    writeFile(QString(), 9);
    EXPECT_THROW(open(), AppStorageException);
    connection.reset();
    EXPECT_EQ(SqliteConnection(path()).userVersion(), 9);

    std::vector<std::pair<int, int>> calls;
    // The callback stands in for the real steps and creates just the tables. The indexes and
    // full-text tables checked below must then come from the opening sequence itself.
    SqliteConnection& upgraded = open(kOpenedAt, [&calls](SqliteConnection& c, int from, int to) {
        calls.emplace_back(from, to);
        c.inTransaction([&c] { AppSchema::createTables(c); });
    });
    // One call covers the whole distance from 9 to 16; the callback is not called once per
    // version.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{9, 16}}));
    EXPECT_EQ(upgraded.userVersion(), 16);
    // The upgraded file gets the content indexes and the full-text tables, which the steps never
    // create: without them every index write of its first session failed.
    EXPECT_TRUE(AppSchema::tableExists(upgraded, QStringLiteral("dialog_fts")));
    EXPECT_TRUE(AppSchema::tableExists(upgraded, QStringLiteral("snippet_fts")));
    EXPECT_EQ(
        upgraded.queryScalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                             {QStringLiteral("dialogs_conversation_id_sort_order_idx")}),
        SqlValue(qint64{1}));
}

// The version may be raised only after the whole opening has succeeded. If it were stamped before
// the seed, a failed file would count as current next time and skip its upgrade.
TEST_F(AppSchemaTest, AFailedOpeningKeepsTheStoredVersion)
{
    {
        // createSchema alone adds no default project, which leaves room for the conflicting row.
        // Version 15 then sends the file down the upgrade path, where a callback that does nothing
        // succeeds and the seed is what fails.
        SqliteConnection file(path());
        file.inTransaction([&file] { AppSchema::createSchema(file); });
        // A second default project makes the seed fail on the unique default index.
        file.execute(QStringLiteral("INSERT INTO projects (id, name, normalized_name, is_default_no_project, "
                                    "created_at, updated_at) VALUES ('other', 'Other', 'other', 1, 1, 1)"));
        file.setUserVersion(15);
    }
    EXPECT_ANY_THROW(open(kOpenedAt, [](SqliteConnection&, int, int) {}));
    connection.reset();
    EXPECT_EQ(SqliteConnection(path()).userVersion(), 15);
}

TEST_F(AppSchemaTest, CurrentFileWrittenBeforeTheDeletionMarksIndexGetsItAtItsOpening)
{
    // Without it, the lists' visibility rule reads every metadata row of a kind for each statement.
    const QString indexName = QStringLiteral("entity_sync_meta_pending_delete_idx");
    // Dropping the index does not change the stored version, so the file still counts as current
    // and is opened without an upgrade. The index can return only if the opening looks after it
    // for current files too.
    open().executeScript(QStringLiteral("DROP INDEX %1;").arg(indexName));
    SqliteConnection& reopened = open();
    EXPECT_EQ(reopened.queryScalar(
                  QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?"), {indexName}),
              SqlValue(qint64{1}));
}

TEST_F(AppSchemaTest, CurrentFileMissingItsFullTextTablesGetsThemBack)
{
    // As with the index above, the version stays at 16, so the tables must be restored outside the
    // upgrade path.
    open().executeScript(QStringLiteral("DROP TABLE dialog_fts; DROP TABLE snippet_fts;"));
    SqliteConnection& reopened = open();
    EXPECT_TRUE(AppSchema::tableExists(reopened, QStringLiteral("dialog_fts")));
    EXPECT_TRUE(AppSchema::tableExists(reopened, QStringLiteral("snippet_fts")));
}

TEST(AppSchemaHelpersTest, SyncIndexesAreIssuedOnlyForWhatExists)
{
    SqliteConnection db(QStringLiteral(":memory:"));
    // A partial schema: most tables that have sync indexes are absent, and conversations spells
    // one column in mixed case.
    db.executeScript(QStringLiteral("CREATE TABLE conversations (id TEXT, archived_at INTEGER, Conflict_Group_Id TEXT);"
                                    "CREATE TABLE attachment_cleanup_jobs (storage_path TEXT, created_at INTEGER);"));
    EXPECT_TRUE(AppSchema::tableExists(db, QStringLiteral("conversations")));
    EXPECT_FALSE(AppSchema::tableExists(db, QStringLiteral("dialogs")));
    // The column check compares names exactly, although SQLite itself ignores case in column
    // names. The two expectations pin that down.
    EXPECT_TRUE(AppSchema::tableHasColumn(db, QStringLiteral("conversations"), QStringLiteral("Conflict_Group_Id")));
    EXPECT_FALSE(AppSchema::tableHasColumn(db, QStringLiteral("conversations"), QStringLiteral("conflict_group_id")));

    AppSchema::createSyncIndexes(db);
    // Only the cleanup index is expected: the other tables do not exist or, for conversations, the
    // column is not found under its lower-case name. Neither table has a key or unique constraint,
    // so no automatic index can slip into the unfiltered list.
    EXPECT_EQ(textColumn(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")),
              QStringList{"attachment_cleanup_jobs_created_idx"});
}

// The notification rules must follow the database's own cascades: a delete reaches exactly the
// tables that the rules name, transitively.
TEST_F(AppSchemaTest, DeletesCascadeAlongTheDeclaredRules)
{
    // `remaining` holds the expected row count for each table after the delete, out of the two
    // rows seeded in each.
    struct Case {
        QString deleteSql;
        QString table;
        QMap<QString, qint64> remaining;
    };
    const Case cases[] = {
        {QStringLiteral("DELETE FROM dialogs WHERE id = 'd1'"),
         QStringLiteral("dialogs"),
         {{"dialogs", 1},
          {"dialog_versions", 1},
          {"dialog_tags", 1},
          {"tags", 2},
          {"attachments", 1},
          {"attachment_local_cache", 1},
          {"attachment_transfer_jobs", 1}}},
        {QStringLiteral("DELETE FROM tags WHERE id = 't1'"),
         QStringLiteral("tags"),
         {{"dialogs", 2},
          {"dialog_versions", 2},
          {"dialog_tags", 1},
          {"tags", 1},
          {"attachments", 2},
          {"attachment_local_cache", 2},
          {"attachment_transfer_jobs", 2}}},
    };
    for (const Case& c : cases) {
        QFile::remove(path());
        SqliteConnection& db = open();
        // Two parallel sets of rows: v1, a1, j1 and the link to t1 hang from d1, their
        // counterparts from d2. Deleting one parent therefore leaves 1 row in every table the
        // cascade reaches and 2 in the others.
        db.executeScript(QStringLiteral(
            "INSERT INTO conversations (id, project_id, created_at, updated_at, last_activity_at) "
            "VALUES ('c1', 'project_no_project', 1, 1, 1);"
            "INSERT INTO dialogs (id, conversation_id, created_at, updated_at) VALUES ('d1', 'c1', 1, 1), "
            "('d2', 'c1', 1, 1);"
            "INSERT INTO tags (id, name, normalized_name, created_at, updated_at) VALUES ('t1', 'A', 'a', 1, 1), "
            "('t2', 'B', 'b', 1, 1);"
            "INSERT INTO dialog_tags (dialog_id, tag_id, created_at) VALUES ('d1', 't1', 1), ('d2', 't2', 1);"
            "INSERT INTO dialog_versions (id, dialog_id, version_number, text, reason, created_at) "
            "VALUES ('v1', 'd1', 1, 'x', 'MANUAL_SAVE_VERSION', 1), ('v2', 'd2', 1, 'y', 'MANUAL_SAVE_VERSION', 1);"
            "INSERT INTO attachments (id, dialog_id, original_filename, file_size_bytes, storage_path, created_at, "
            "updated_at) VALUES ('a1', 'd1', 'f', 1, 'p/f', 1, 1), ('a2', 'd2', 'f', 1, 'p/f', 1, 1);"
            "INSERT INTO attachment_local_cache (attachment_id, created_at, updated_at) VALUES ('a1', 1, 1), "
            "('a2', 1, 1);"
            "INSERT INTO attachment_transfer_jobs (id, attachment_id, direction, created_at, updated_at) "
            "VALUES ('j1', 'a1', 'upload', 1, 1), ('j2', 'a2', 'download', 1, 1);"));

        db.execute(c.deleteSql);

        // Grows the set of reached tables until a full pass adds nothing, so the result does not
        // depend on the order of the rules. From dialogs the first pass already adds all five
        // dependent tables, because the rule leading to attachments precedes those leading on from
        // it, and the second pass ends the loop. From tags only dialog_tags is added.
        QSet<QString> reached{c.table};
        for (bool grew = true; grew;) {
            grew = false;
            for (const DeletePropagationRule& rule : AppSchema::deletePropagationRules()) {
                if (reached.contains(rule.fromTable) && !reached.contains(rule.toTable)) {
                    reached.insert(rule.toTable);
                    grew = true;
                }
            }
        }
        // Deleting rows never schedules a file deletion by itself.
        EXPECT_EQ(countRows(db, QStringLiteral("attachment_cleanup_jobs")), 0);
        for (auto it = c.remaining.begin(); it != c.remaining.end(); ++it) {
            const qint64 count = countRows(db, it.key());
            EXPECT_EQ(count, it.value()) << c.deleteSql.toStdString() << " / " << it.key().toStdString();
            // Checks both directions: a table that lost a row must be reached by the rules, and a
            // reached table must have lost one. After deleting t1, dialog_tags is at 1 and
            // reached, while dialogs is at 2 and not.
            EXPECT_EQ(count < 2, reached.contains(it.key())) << it.key().toStdString();
        }
    }
}

// Rows inserted with only their required values read back with the SQL defaults and NULLs.
TEST(AppSchemaHelpersTest, RequiredValuesOnlyReadBackWithTheDefaults)
{
    SqliteConnection db(QStringLiteral(":memory:"));
    AppSchema::createSchema(db);
    // The attachment names dialog 'd', which is inserted only further down. That order works
    // because this connection has not been through the opening sequence and foreign keys are not
    // enforced on it. The project is inserted by hand for the same reason, as no default one was
    // seeded.
    db.executeScript(QStringLiteral(
        "INSERT INTO projects (id, name, normalized_name, created_at, updated_at) VALUES ('p', 'P', 'p', 1, 1);"
        "INSERT INTO conversations (id, project_id, created_at, updated_at, last_activity_at) "
        "VALUES ('c', 'p', 1, 1, 1);"
        "INSERT INTO attachments (id, dialog_id, original_filename, file_size_bytes, storage_path, created_at, "
        "updated_at) VALUES ('a', 'd', 'f', 1, 'p/f', 1, 1);"));

    TableOperations<DialogsTable> dialogs(db);
    dialogs.insert({.id = QStringLiteral("d"), .conversationId = QStringLiteral("c"), .createdAt = 2, .updatedAt = 3});
    // The whole record is compared, so members left out of the expected value are checked too,
    // against the defaults of the struct.
    EXPECT_EQ(dialogs.selectByKey({QStringLiteral("d")}), (Dialog{.id = QStringLiteral("d"),
                                                                  .conversationId = QStringLiteral("c"),
                                                                  .status = QStringLiteral("OPEN"),
                                                                  .currentVersionNumber = 0,
                                                                  .draftText = QString(""),
                                                                  .plainTextSearchBody = QString(""),
                                                                  .sortOrder = 0,
                                                                  .createdAt = 2,
                                                                  .updatedAt = 3}));

    TableOperations<SnippetsTable> snippets(db);
    snippets.insert({.id = QStringLiteral("s"),
                     .title = QStringLiteral("T"),
                     .content = QStringLiteral("C"),
                     .createdAt = 1,
                     .updatedAt = 1});
    EXPECT_EQ(snippets.selectByKey({QStringLiteral("s")}), (Snippet{.id = QStringLiteral("s"),
                                                                    .title = QStringLiteral("T"),
                                                                    .content = QStringLiteral("C"),
                                                                    .includeInNewPrompts = false,
                                                                    .usageCount = 0,
                                                                    .createdAt = 1,
                                                                    .updatedAt = 1}));

    TableOperations<AttachmentLocalCachesTable> caches(db);
    caches.insert({.attachmentId = QStringLiteral("a"), .createdAt = 4, .updatedAt = 5});
    // The state is read back as an enumerator, so this also covers the conversion from the stored
    // value, as do the two checks below.
    EXPECT_EQ(caches.selectByKey({QStringLiteral("a")}),
              (AttachmentLocalCache{.attachmentId = QStringLiteral("a"),
                                    .availabilityState = AttachmentAvailabilityState::missing,
                                    .createdAt = 4,
                                    .updatedAt = 5}));

    TableOperations<SyncStatesTable> states(db);
    states.insert({.accountId = QStringLiteral("acc"), .createdAt = 1, .updatedAt = 2});
    EXPECT_EQ(states.selectByKey({QStringLiteral("acc")})->bootstrapState, SyncBootstrapState::notStarted);

    TableOperations<ConflictForkJobsTable> forks(db);
    forks.insert({.dedupeKey = QStringLiteral("k"),
                  .accountId = QStringLiteral("acc"),
                  .originalConversationId = QStringLiteral("c"),
                  .sourceDeviceId = QStringLiteral("dev"),
                  .conflictKind = QStringLiteral("stale_row_version"),
                  .createdAt = 1,
                  .updatedAt = 1});
    EXPECT_EQ(forks.selectByKey({QStringLiteral("k")})->status, ConflictForkJobStatus::pending);
}

TEST(AppSchemaHelpersTest, DeletePropagationRulesInTheirOrder)
{
    // Each rule is a single step; longer paths, such as dialogs to attachment_transfer_jobs,
    // result from chaining two of them. dialog_tags appears twice because it depends on both
    // dialogs and tags. Comparing vectors makes the order part of the expectation.
    const std::vector<DeletePropagationRule> expected = {
        {"dialogs", "dialog_versions"},
        {"dialogs", "dialog_tags"},
        {"tags", "dialog_tags"},
        {"dialogs", "attachments"},
        {"attachments", "attachment_local_cache"},
        {"attachments", "attachment_transfer_jobs"},
    };
    EXPECT_EQ(AppSchema::deletePropagationRules(), expected);
}

} // namespace
} // namespace quillory
