/*
 * Upgrades SQLite files built from SQL scripts and compares what comes out with the table specs
 * the application declares. A test fills a file through the fixture class, then either sends it
 * through the opening sequence, with the upgrade passed in as the migration function, or calls the
 * upgrade or the missing-table check directly. Columns, rows, counters and the stored version are
 * then read back over the same connection. The helpers all use the connection that load creates,
 * so load has to come before open, conversation and counter.
 */
#include "infrastructure/database/schema_migrations.h"

#include "domain/records/conversations_table.h"
#include "domain/records/projects_table.h"
#include "domain/records/sync_state_table.h"
#include "domain/schema/table_spec.h"
#include "infrastructure/database/app_schema.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "support/temporary_storage_root.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace quillory {
namespace {

// Fixed, so no result depends on the clock. The completion times expected below, 690 and 800, are
// far smaller, so a step that stamped the opening time instead of deriving one would be noticed.
constexpr qint64 kOpenedAt = 1'700'000'000'000;

// Throws when the script cannot be opened; an empty string would otherwise run as an empty script
// and the test would fail later for a confusing reason. The directory macro must expand to a
// string literal, because it is joined to the slash at compile time.
QString fixture(const char* name)
{
    QFile file(QStringLiteral(QUILLORY_DATABASE_TEST_DATA_DIR "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(std::string("missing fixture ") + name);
    }
    return QString::fromUtf8(file.readAll());
}

QSet<QString> columnsOf(SqliteConnection& connection, const QString& table)
{
    QSet<QString> names;
    for (const SqlRow& row : connection.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table})) {
        names << std::get<QString>(row.at(0));
    }
    return names;
}

// Only names are collected, as a set: a difference in column order, type or constraint does not
// show in comparisons with columnsOf.
QSet<QString> specColumns(const TableSpec& spec)
{
    QSet<QString> names;
    for (const ColumnSpec& column : spec.columns()) {
        names << column.sqlName;
    }
    return names;
}

class SchemaMigrationsTest : public ::testing::Test {
protected:
    // Scripts run in the order given, so a later one can build on the tables of an earlier one; an
    // empty list runs none. The new connection is constructed before the old one is released, so a
    // test that loads twice must reset the connection and remove the file first.
    SqliteConnection& load(std::initializer_list<const char*> fixtures)
    {
        connection = std::make_unique<SqliteConnection>(root.filePath(QStringLiteral("data.sqlite")));
        for (const char* name : fixtures) {
            connection->executeScript(fixture(name));
        }
        return *connection;
    }

    // Keeps the connection object in place, so a reference obtained from load stays valid across
    // this call.
    SqliteConnection& open()
    {
        AppSchema::openingSequence(*connection, kOpenedAt, SchemaMigrations::upgrade);
        return *connection;
    }

    // The column order is the contract with expectTasks, which checks positions 0 to 5. An unknown
    // id gives an empty vector, which fails the size check there.
    std::vector<SqlValue> conversation(const QString& id)
    {
        std::vector<SqlValue> values;
        const SqlRows rows = connection->query(
            QStringLiteral("SELECT status, derived_title, preview_text, dialog_count, open_dialog_count, completed_at "
                           "FROM conversations WHERE id = ?"),
            {id});
        for (int column = 0; !rows.empty() && column < rows.front().size(); ++column) {
            values.push_back(rows.front().at(column));
        }
        return values;
    }

    // Call it only after an opening has created the counter row, since the optional result is
    // dereferenced directly. A value stored as anything but an integer makes std::get throw.
    qint64 counter()
    {
        return std::get<qint64>(*connection->queryScalar(
            QStringLiteral("SELECT last_issued_value FROM sync_local_counters WHERE counter_name = ?"),
            {QStringLiteral("pending_mutations_local_enqueue_seq")}));
    }

    // Declared before the connection because members are destroyed in reverse order: the
    // connection goes first, then the root that holds its file.
    testing::TemporaryStorageRoot root;
    std::unique_ptr<SqliteConnection> connection;
};

struct TaskExpectation {
    const char* id;
    const char* status;
    const char* derivedTitle;
    const char* preview;
    qint64 dialogs;
    qint64 openDialogs;
    std::optional<qint64> completedAt;
};

// The failed size assertion returns from this function only, so the remaining tasks are skipped
// while the calling test goes on.
void expectTasks(const std::function<std::vector<SqlValue>(const QString&)>& read,
                 std::initializer_list<TaskExpectation> tasks)
{
    for (const TaskExpectation& task : tasks) {
        SCOPED_TRACE(task.id);
        const std::vector<SqlValue> row = read(QString::fromLatin1(task.id));
        ASSERT_EQ(row.size(), 6u);
        EXPECT_EQ(row.at(0), SqlValue(QString::fromUtf8(task.status)));
        EXPECT_EQ(row.at(1), SqlValue(QString::fromUtf8(task.derivedTitle)));
        EXPECT_EQ(row.at(2), SqlValue(QString::fromUtf8(task.preview)));
        EXPECT_EQ(row.at(3), SqlValue(task.dialogs));
        EXPECT_EQ(row.at(4), SqlValue(task.openDialogs));
        // An empty expectation stands for a NULL column, which differs from a stored 0.
        EXPECT_EQ(row.at(5), task.completedAt ? SqlValue(*task.completedAt) : SqlValue());
    }
}

// The rows cover each way a status is derived: one open dialog of two keeps "mixed" OPEN, no
// dialogs at all also means OPEN, and two dialogs with none open give DONE with a completion time.
// "untitled" has its preview made from attachment names.
TEST_F(SchemaMigrationsTest, VersionOneGetsEveryStepWithDerivedStatusesPreviewsAndCompletion)
{
    load({"library_v1.sql"});
    SqliteConnection& db = open();

    EXPECT_EQ(db.userVersion(), 16);
    for (const TableSpec* table : AppSchema::allSchemaEntities()) {
        SCOPED_TRACE(table->sqlName().toStdString());
        EXPECT_EQ(columnsOf(db, table->sqlName()), specColumns(*table));
    }
    const auto read = [this](const QString& id) { return conversation(id); };
    expectTasks(read, {
                          {"mixed", "OPEN", "Mixed", "latest words", 2, 1, std::nullopt},
                          {"rejected", "REJECTED", "Rejected", "no", 1, 0, std::nullopt},
                          {"empty", "OPEN", "Empty", "", 0, 0, std::nullopt},
                          {"untitled", "OPEN", "Untitled conversation", "diagram.png, notes.pdf", 1, 1, std::nullopt},
                          {"finished", "DONE", "Finished", "b", 2, 0, 690},
                          {"partly", "DONE", "Partly", "b", 2, 0, 800},
                      });
    // The rebuilt projects table keeps its rows and the single-default index.
    EXPECT_EQ(db.queryScalar(QStringLiteral("SELECT COUNT(*) FROM projects")), SqlValue(qint64{2}));
    EXPECT_EQ(db.queryScalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"),
                             {QStringLiteral("projects_single_default_idx")}),
              SqlValue(qint64{1}));
    EXPECT_EQ(db.queryScalar(QStringLiteral("SELECT name FROM projects WHERE id = 'project_no_project'")),
              SqlValue(QStringLiteral("[No project]")));
    EXPECT_EQ(db.queryScalar(QStringLiteral("SELECT snippets.include_in_new_prompts FROM snippets")),
              SqlValue(qint64{0}));
    EXPECT_EQ(counter(), 0);
    EXPECT_EQ(db.queryScalar(QStringLiteral("PRAGMA foreign_key_check;")), std::nullopt);
}

// A rebuild that copied its rows a second time would raise the project count above 2, and a
// preview derived twice could change its text.
TEST_F(SchemaMigrationsTest, StepsRunAgainOverTheirOwnWorkWithoutHarm)
{
    SqliteConnection& db = load({"library_v1.sql"});
    SchemaMigrations::upgrade(db, 1, 16);
    // An opening that failed after the steps leaves the stored version at 1.
    open();
    EXPECT_EQ(conversation(QStringLiteral("mixed")).at(0), SqlValue(QStringLiteral("OPEN")));
    EXPECT_EQ(conversation(QStringLiteral("untitled")).at(2), SqlValue(QStringLiteral("diagram.png, notes.pdf")));
    EXPECT_EQ(db.queryScalar(QStringLiteral("SELECT COUNT(*) FROM projects")), SqlValue(qint64{2}));
}

TEST_F(SchemaMigrationsTest, AFileWithoutSnippetsOrAttachmentsPassesTheirSteps)
{
    SqliteConnection& db = load({"library_v1.sql"});
    db.executeScript(QStringLiteral("DROP TABLE attachments; DROP TABLE snippets;"));
    open();
    EXPECT_FALSE(AppSchema::tableExists(db, QStringLiteral("snippets")));
    EXPECT_FALSE(AppSchema::tableExists(db, QStringLiteral("attachments")));
    // With the attachments table present this preview is "diagram.png, notes.pdf"; without it
    // there are no names to list, and the column holds empty text, not NULL.
    EXPECT_EQ(conversation(QStringLiteral("untitled")).at(2), SqlValue(QString()));
}

// The value checked is the last one issued: 0 where no outbox existed, 42 where the interrupted
// upgrade had already left entries behind.
TEST_F(SchemaMigrationsTest, OutboxCounterStartsAboveEveryIssuedSequenceNumber)
{
    struct Case {
        const char* name;
        std::initializer_list<const char*> fixtures;
        qint64 counter;
    };
    const Case cases[] = {
        {"version 8 without an outbox", {"library_v8.sql"}, 0},
        {"an upgrade to 9 that stopped after writing to the outbox",
         {"library_v8.sql", "library_v9_interrupted.sql"},
         42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes the file before it is removed, as some platforms refuse to delete an open one. In
        // the first round there is nothing to remove, and the result is ignored.
        connection.reset();
        QFile::remove(root.filePath(QStringLiteral("data.sqlite")));
        load(c.fixtures);
        SqliteConnection& db = open();
        EXPECT_EQ(counter(), c.counter);
        // Step 12 still adds the conflict columns; step 13 finds or adds the generation column.
        EXPECT_EQ(columnsOf(db, QStringLiteral("conversations")), specColumns(ConversationsTable::spec()));
        EXPECT_EQ(columnsOf(db, QStringLiteral("sync_state")), specColumns(SyncStatesTable::spec()));
        EXPECT_EQ(db.queryScalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'")),
                  SqlValue(qint64{0}));
        for (const TableSpec* table : AppSchema::allSchemaEntities()) {
            // An empty set means that this file has no such table; those that do exist must match
            // their spec in full.
            if (!columnsOf(db, table->sqlName()).isEmpty()) {
                EXPECT_EQ(columnsOf(db, table->sqlName()), specColumns(*table)) << table->sqlName().toStdString();
            }
        }
    }
}

// A file lacks a table that its version has only when something else made or damaged it: no step
// above its version would ever create it. A table that a later step creates is merely still to come.
TEST_F(SchemaMigrationsTest, MissingTablesAreThoseNoStepAboveTheVersionCreates)
{
    SqliteConnection& db = load({});
    db.inTransaction([&db] { AppSchema::createSchema(db); });
    EXPECT_EQ(SchemaMigrations::missingTables(db, 16), QStringList());

    db.executeScript(QStringLiteral("DROP TABLE local_library_operation_locks;"));
    EXPECT_EQ(SchemaMigrations::missingTables(db, 16), QStringList{QStringLiteral("local_library_operation_locks")});
    // Step 15 is not above version 15, so a file at 15 should already have the table, while one at
    // 14 still has that step ahead.
    EXPECT_EQ(SchemaMigrations::missingTables(db, 15), QStringList{QStringLiteral("local_library_operation_locks")});
    EXPECT_EQ(SchemaMigrations::missingTables(db, 14), QStringList()) << "step 15 creates it";

    db.executeScript(QStringLiteral("DROP TABLE dialog_tags; DROP TABLE tags;"));
    // The lock table is still dropped here but goes unreported, because step 15 lies above version
    // 1. The list is compared in order, with tags before the table that links to it.
    EXPECT_EQ(SchemaMigrations::missingTables(db, 1),
              (QStringList{QStringLiteral("tags"), QStringLiteral("dialog_tags")}))
        << "no step creates a content table";
}

TEST_F(SchemaMigrationsTest, VersionFifteenOnlyRebuildsProjectsAndAddsTheCleanupJobs)
{
    SqliteConnection& db = load({});
    db.inTransaction([&db] { AppSchema::createSchema(db); });
    // The current schema is cut back to look like version 15 and stamped as such, so the opening
    // has only step 16 left to run. The INSERT names no columns: its seven values must follow the
    // declared order of the projects table.
    db.executeScript(QStringLiteral("DROP TABLE attachment_cleanup_jobs;"
                                    "INSERT INTO projects VALUES ('p1', 'Work', 'work', 0, 1, 1, NULL);"
                                    "PRAGMA user_version = 15;"));
    open();
    EXPECT_TRUE(AppSchema::tableExists(db, QStringLiteral("attachment_cleanup_jobs")));
    EXPECT_EQ(db.queryScalar(QStringLiteral("SELECT name FROM projects WHERE id = 'p1'")),
              SqlValue(QStringLiteral("Work")));
    EXPECT_EQ(columnsOf(db, QStringLiteral("projects")), specColumns(ProjectsTable::spec()));
}

} // namespace
} // namespace quillory
