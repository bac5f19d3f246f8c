/*
 * Checks how table specs turn into SQL, how rows and change sets print, compare and hash, and how
 * typed table operations read and write an in-memory SQLite database. The spec and row tests need
 * no database, while the fixture tests write through table operations that share one connection
 * and start from the same two rows. A write meets two layers of checks: values are validated first
 * and refused with InvalidDataError, and what passes reaches SQLite, whose own constraints surface
 * as SqliteError. The last test feeds hand-written SELECT rows to readRow, so conversions are seen
 * without any table.
 */
#include "domain/records/conversations_table.h"
#include "domain/records/dialog_versions_table.h"
#include "domain/records/dialogs_table.h"
#include "domain/records/projects_table.h"
#include "domain/schema/invalid_data_error.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/sqlite/sqlite_error.h"

#include <gtest/gtest.h>

#include <QSet>

namespace quillory {
namespace {

// The tests compare these two texts exactly. The first is for a value that was left out, the
// second for a null that was given, so a failure shows which of the two checks refused the write.
const QString kRequired = QStringLiteral("This value was required, but isn't present");
const QString kNotNullable =
    QStringLiteral("This column is not nullable and doesn't have a default value. Null fields thus can't be inserted.");

// An in-memory database holding the four content tables of a task, with foreign keys on.
class ContentTablesTest : public ::testing::Test {
protected:
    // Leaves project p1 and its conversation c1 in place. Only values without an SQL default are
    // given, so c1 shows what the database fills in by itself.
    void SetUp() override
    {
        // SQLite enforces foreign keys per connection and by default leaves them off. Without this
        // line the REFERENCES clauses would be parsed but ignored, and the cascade and the refused
        // delete tested further down would not happen.
        connection.executeScript(QStringLiteral("PRAGMA foreign_keys = ON;"));
        for (const TableSpec* spec : {&ProjectsTable::spec(), &ConversationsTable::spec(), &DialogsTable::spec(),
                                      &DialogVersionsTable::spec()}) {
            connection.executeScript(spec->createTableSql());
        }
        // The project goes in before the conversation, because c1 names p1 as its project.
        projects.insert({.id = QStringLiteral("p1"),
                         .name = QStringLiteral("Work"),
                         .normalizedName = QStringLiteral("work"),
                         .createdAt = 1,
                         .updatedAt = 1});
        conversations.insert({.id = QStringLiteral("c1"),
                              .projectId = QStringLiteral("p1"),
                              .createdAt = 2,
                              .updatedAt = 2,
                              .lastActivityAt = 2});
    }

    // Declared before the table operations because members are built in declaration order and
    // these are constructed from the connection. Each test gets its own fixture object, so its
    // in-memory database starts empty and vanishes with it.
    SqliteConnection connection{QStringLiteral(":memory:")};
    TableOperations<ProjectsTable> projects{connection};
    TableOperations<ConversationsTable> conversations{connection};
    TableOperations<DialogsTable> dialogs{connection};
    TableOperations<DialogVersionsTable> versions{connection};
};

// Compares single column definitions word for word, covering a range check, a boolean check, a
// nullable column, text defaults and a foreign key.
TEST(TableSpecTest, ColumnDefinitionsFollowTheStatementForm)
{
    struct Case {
        const TableSpec& spec;
        QString field;
        QString definition;
    };
    // Lookup goes by field name while the SQL uses the column name: derivedTitle is found under
    // that name but yields "derived_title". The text default appears in single quotes as an SQL
    // literal, the names in double quotes as identifiers.
    const Case cases[] = {
        {ConversationsTable::spec(), QStringLiteral("priority"),
         QStringLiteral(R"("priority" INTEGER NOT NULL DEFAULT 3 CHECK("priority" BETWEEN 1 AND 5))")},
        {ConversationsTable::spec(), QStringLiteral("pinned"),
         QStringLiteral(R"("pinned" INTEGER NOT NULL DEFAULT 0 CHECK ("pinned" IN (0, 1)))")},
        {ConversationsTable::spec(), QStringLiteral("title"), QStringLiteral(R"("title" TEXT NULL)")},
        {ConversationsTable::spec(), QStringLiteral("derivedTitle"),
         QStringLiteral(R"("derived_title" TEXT NOT NULL DEFAULT 'Untitled conversation')")},
        {ConversationsTable::spec(), QStringLiteral("previewText"),
         QStringLiteral(R"("preview_text" TEXT NOT NULL DEFAULT '')")},
        {DialogVersionsTable::spec(), QStringLiteral("dialogId"),
         QStringLiteral(R"("dialog_id" TEXT NOT NULL REFERENCES dialogs (id) ON DELETE CASCADE)")},
    };
    for (const Case& c : cases) {
        const int index = c.spec.indexOfField(c.field);
        // Stops the test before column() would be called with a negative index when a field name
        // is not found.
        ASSERT_GE(index, 0) << c.field.toStdString();
        EXPECT_EQ(c.spec.column(index).definitionSql(), c.definition);
    }
}

// Fixes the whole statement, including its order: columns as declared, then the primary key, then
// the unique key over two columns. The field called content in the row type is stored in the
// column "text", so the two names must not be mixed up in hand-written SQL.
TEST(TableSpecTest, CreateStatementListsColumnsThenPrimaryAndUniqueKeys)
{
    EXPECT_EQ(DialogVersionsTable::spec().createTableSql(),
              QStringLiteral(R"(CREATE TABLE IF NOT EXISTS "dialog_versions" ("id" TEXT NOT NULL, )"
                             R"("dialog_id" TEXT NOT NULL REFERENCES dialogs (id) ON DELETE CASCADE, )"
                             R"("version_number" INTEGER NOT NULL, "text" TEXT NOT NULL, )"
                             R"("based_on_version_number" INTEGER NULL, "reason" TEXT NOT NULL, )"
                             R"("created_at" INTEGER NOT NULL, "content_hash" TEXT NULL, PRIMARY KEY ("id"), )"
                             R"(UNIQUE ("dialog_id", "version_number"));)"));
}

// A field is missing from this list for one of two reasons: it may be null, like title, or it has
// an SQL default, like priority with 3. The result keeps column order, which the list comparison
// also checks.
TEST(TableSpecTest, RequiredOnInsertMeansNotNullWithoutDefault)
{
    QStringList required;
    for (const ColumnSpec& column : ConversationsTable::spec().columns()) {
        if (column.requiredOnInsert()) {
            required << column.fieldName;
        }
    }
    EXPECT_EQ(required, (QStringList{"id", "projectId", "createdAt", "updatedAt", "lastActivityAt"}));
}

// Text and JSON both use field names in declaration order, and an optional value that was never
// set, here contentHash, is written as null instead of being dropped.
TEST(RowFormsTest, RowTextJsonAndEquality)
{
    const DialogVersion version{.id = QStringLiteral("v1"),
                                .dialogId = QStringLiteral("d1"),
                                .versionNumber = 2,
                                .content = QStringLiteral("Hello"),
                                .basedOnVersionNumber = 1,
                                .reason = QStringLiteral("MANUAL_SAVE_VERSION"),
                                .createdAt = 5};
    EXPECT_EQ(version.toString(),
              QStringLiteral("DialogVersion(id: v1, dialogId: d1, versionNumber: 2, content: Hello, "
                             "basedOnVersionNumber: 1, reason: MANUAL_SAVE_VERSION, createdAt: 5, "
                             "contentHash: null)"));
    EXPECT_EQ(version.toJson().dump(),
              R"({"id":"v1","dialogId":"d1","versionNumber":2,"content":"Hello","basedOnVersionNumber":1,)"
              R"("reason":"MANUAL_SAVE_VERSION","createdAt":5,"contentHash":null})");

    const Project project{.id = QStringLiteral("p"),
                          .name = QStringLiteral("N"),
                          .normalizedName = QStringLiteral("n"),
                          .isDefaultNoProject = true,
                          .createdAt = 1,
                          .updatedAt = 2};
    EXPECT_EQ(project.toString(), QStringLiteral("Project(id: p, name: N, normalizedName: n, isDefaultNoProject: true, "
                                                 "createdAt: 1, updatedAt: 2, archivedAt: null)"));
    // The copy differs in updatedAt alone, which is enough to make the rows unequal. The set gets
    // project twice and later once and keeps 2 entries, so equal rows must also hash alike.
    Project later = project;
    later.updatedAt = 3;
    EXPECT_NE(project, later);
    EXPECT_EQ(QSet<Project>({project, project, later}).size(), 2);
}

// A companion value has three states, and the text keeps them apart: Value(p) is present,
// Value(null) is present but null, and Value.absent() was never given. The companion also has a
// rowid entry that the row type's text lacks.
TEST(RowFormsTest, CompanionTextShowsPresentNullAndAbsentValues)
{
    const ProjectsCompanion companion{.id = QStringLiteral("p"), .archivedAt = Value<qint64>::null()};
    EXPECT_EQ(companion.toString(),
              QStringLiteral("ProjectsCompanion(id: Value(p), name: Value.absent(), normalizedName: Value.absent(), "
                             "isDefaultNoProject: Value.absent(), createdAt: Value.absent(), updatedAt: "
                             "Value.absent(), archivedAt: Value(null), rowid: Value.absent())"));
}

// Absent means "leave the column alone" and present null means "write NULL", so treating them as
// equal would lose an intended change.
TEST(RowFormsTest, AbsentAndPresentNullAreDifferentChangeSets)
{
    const ProjectsCompanion absent{.id = QStringLiteral("p")};
    const ProjectsCompanion presentNull{.id = QStringLiteral("p"), .archivedAt = Value<qint64>::null()};
    EXPECT_NE(absent, presentNull);
    EXPECT_EQ(absent.toColumns().size(), 1u);
    // The size is asserted first because back() on an empty list is undefined. With id and a null
    // archivedAt there are 2 columns, and the null one comes last.
    ASSERT_EQ(presentNull.toColumns().size(), 2u);
    EXPECT_TRUE(isNull(presentNull.toColumns().back().value));
    // Equal companions must have equal hashes. Nothing is asked of unequal ones, since different
    // values may collide.
    EXPECT_EQ(qHash(absent), qHash(ProjectsCompanion{.id = QStringLiteral("p")}));
}

// All four missing fields are reported together, in column order, instead of stopping at the
// first. isDefaultNoProject and archivedAt are not named, as an insert may leave them out.
TEST_F(ContentTablesTest, InsertWithoutRequiredValuesNamesEachFieldInColumnOrder)
{
    const ProjectsCompanion onlyId{.id = QStringLiteral("p2")};
    try {
        projects.insert(onlyId);
        // FAIL records the failure and returns from the test, so the handler below runs just for a
        // real exception.
        FAIL() << "insert should have been refused";
    } catch (const InvalidDataError& error) {
        // The message embeds the companion's own text, and the line for each field ends with a
        // line break, the last one included.
        EXPECT_EQ(error.message(), QStringLiteral("Sorry, ") + onlyId.toString() +
                                       QStringLiteral(" cannot be used for that because: \n"
                                                      "• name: This value was required, but isn't present\n"
                                                      "• normalizedName: This value was required, but isn't present\n"
                                                      "• createdAt: This value was required, but isn't present\n"
                                                      "• updatedAt: This value was required, but isn't present\n"));
    }
    // The refusal must come before anything is stored, so no p2 row may be found.
    EXPECT_TRUE(projects.select(QStringLiteral("id = ?"), {QStringLiteral("p2")}).empty());
}

// With one required value missing there is exactly one failure, filed under the field name
// lastActivityAt and not under the column name.
TEST_F(ContentTablesTest, TaskWithoutActivityTimeIsRefusedUnderItsFieldName)
{
    try {
        conversations.insert(
            {.id = QStringLiteral("c2"), .projectId = QStringLiteral("p1"), .createdAt = 1, .updatedAt = 1});
        FAIL() << "insert should have been refused";
    } catch (const InvalidDataError& error) {
        ASSERT_EQ(error.failures().size(), 1u);
        EXPECT_EQ(error.failures()[0], std::make_pair(QStringLiteral("lastActivityAt"), kRequired));
    }
}

// A default helps when a value is left out, not when null is given on purpose. The rule holds for
// updates as well as inserts.
TEST_F(ContentTablesTest, PresentNullOnANotNullColumnFailsEvenWithASqlDefault)
{
    ConversationsCompanion change;
    change.status = Value<QString>::null();
    // The same change object serves both rounds. The update round carries the null status alone;
    // the insert round adds the five required fields, so that the null status remains the sole
    // failure.
    for (bool inserting : {false, true}) {
        try {
            if (inserting) {
                change.id = QStringLiteral("c3");
                change.projectId = QStringLiteral("p1");
                change.createdAt = change.updatedAt = change.lastActivityAt = 1;
                conversations.insert(change);
            } else {
                conversations.updateByKey({QStringLiteral("c1")}, change);
            }
            FAIL() << "write should have been refused";
        } catch (const InvalidDataError& error) {
            ASSERT_EQ(error.failures().size(), 1u);
            EXPECT_EQ(error.failures()[0], std::make_pair(QStringLiteral("status"), kNotNullable));
        }
    }
    // Neither round may have touched c1, whose status is still the default it got in SetUp.
    EXPECT_EQ(conversations.selectByKey({QStringLiteral("c1")})->status, QStringLiteral("OPEN"));
}

// Absent fields must survive a later update. The first call sets title, priority and completedAt,
// the last one clears completedAt alone, and title and priority must still read "Plan" and 5.
TEST_F(ContentTablesTest, UpdateWritesPresentValuesOnly)
{
    conversations.updateByKey({QStringLiteral("c1")},
                              {.title = QStringLiteral("Plan"), .priority = 5, .completedAt = Value<qint64>(9)});
    // Nothing present: no statement runs, so even a WHERE naming no column does not fail.
    EXPECT_EQ(conversations.update({}, QStringLiteral("no_such_column = ?"), {1}), 0);
    // A present null is a real change: the statement runs, matches c1 and reports 1 row.
    EXPECT_EQ(conversations.updateByKey({QStringLiteral("c1")}, {.completedAt = Value<qint64>::null()}), 1);

    const Conversation stored = *conversations.selectByKey({QStringLiteral("c1")});
    EXPECT_EQ(stored.title, QStringLiteral("Plan"));
    EXPECT_EQ(stored.priority, 5);
    EXPECT_EQ(stored.completedAt, std::nullopt);
}

// SetUp gave c1 five values. The rest must come from the database, such as priority 3 and status
// OPEN, while fields not listed here stay unset in both rows.
TEST_F(ContentTablesTest, TaskWithOnlyRequiredFieldsReadsBackTheSqlDefaults)
{
    const Conversation expected{.id = QStringLiteral("c1"),
                                .projectId = QStringLiteral("p1"),
                                .status = QStringLiteral("OPEN"),
                                .derivedTitle = QStringLiteral("Untitled conversation"),
                                .previewText = QString(""),
                                .dialogCount = 0,
                                .openDialogCount = 0,
                                .pinned = false,
                                .priority = 3,
                                .createdAt = 2,
                                .updatedAt = 2,
                                .lastActivityAt = 2};
    EXPECT_EQ(conversations.selectByKey({QStringLiteral("c1")}), expected);
}

// Values that are well typed but break a table rule pass the validation, and SQLite refuses them.
// The error then arrives as SqliteError, not as InvalidDataError.
TEST_F(ContentTablesTest, DatabaseConstraintsComeBackUnchanged)
{
    // The priority check allows 1 to 5, so 6 and 0 fall just outside, while the lower bound 1 is
    // accepted and changes one row.
    EXPECT_THROW(conversations.updateByKey({QStringLiteral("c1")}, {.priority = 6}), SqliteError);
    EXPECT_THROW(conversations.updateByKey({QStringLiteral("c1")}, {.priority = 0}), SqliteError);
    EXPECT_EQ(conversations.updateByKey({QStringLiteral("c1")}, {.priority = 1}), 1);
    // Plain SQL is used because the typed field could not carry a 2. The check is evaluated per
    // updated row, so it needs the project from SetUp to fail.
    EXPECT_THROW(connection.execute(QStringLiteral("UPDATE projects SET is_default_no_project = 2")), SqliteError);

    dialogs.insert(
        {.id = QStringLiteral("d1"), .conversationId = QStringLiteral("c1"), .createdAt = 1, .updatedAt = 1});
    const DialogVersionsCompanion version{.id = QStringLiteral("v1"),
                                          .dialogId = QStringLiteral("d1"),
                                          .versionNumber = 2,
                                          .content = QStringLiteral("x"),
                                          .reason = QStringLiteral("MANUAL_SAVE_VERSION"),
                                          .createdAt = 1};
    versions.insert(version);
    // The copy gets a new id, so the primary key is satisfied and the refusal comes from the
    // unique pair of dialog d1 and version number 2.
    DialogVersionsCompanion again = version;
    again.id = QStringLiteral("v2");
    EXPECT_THROW(versions.insert(again), SqliteError);
    // Deleting c1 is refused while d1 refers to it, whereas deleting a dialog takes its versions
    // along.
    EXPECT_THROW(conversations.deleteByKey({QStringLiteral("c1")}), SqliteError);

    EXPECT_TRUE(dialogs.containsKey({QStringLiteral("d1")}));
    // The count covers the row deleted directly, so it is 1 although the cascade removes v1 too.
    // The select without a condition then finds the versions table empty.
    EXPECT_EQ(dialogs.deleteByKey({QStringLiteral("d1")}), 1);
    EXPECT_FALSE(dialogs.containsKey({QStringLiteral("d1")}));
    EXPECT_TRUE(versions.select().empty());
    EXPECT_TRUE(conversations.containsKey({QStringLiteral("c1")}));
}

// With one argument, the same row serves as both insert and update: the first call stores name A,
// the second finds p2 and changes the name to B.
TEST_F(ContentTablesTest, UpsertInsertsThenUpdatesWithTheSameOrOtherValues)
{
    ProjectsCompanion row{.id = QStringLiteral("p2"),
                          .name = QStringLiteral("A"),
                          .normalizedName = QStringLiteral("a"),
                          .createdAt = 1,
                          .updatedAt = 1};
    projects.upsert(row);
    row.name = QStringLiteral("B");
    projects.upsert(row);
    EXPECT_EQ(projects.selectByKey({QStringLiteral("p2")})->name, QStringLiteral("B"));

    // The update part is validated on its own, as an update.
    EXPECT_THROW(projects.upsert(row, ProjectsCompanion{.name = Value<QString>::null()}), InvalidDataError);
    // The key p2 exists already, so the separate update part applies and sets archivedAt to 7.
    projects.upsert(row, ProjectsCompanion{.archivedAt = 7});
    EXPECT_EQ(projects.selectByKey({QStringLiteral("p2")})->archivedAt, 7);
}

// Reads rows that no table produced, which allows column types and gaps that the schema would
// refuse.
TEST(ReadRowTest, MissingColumnsAndConversions)
{
    SqliteConnection connection(QStringLiteral(":memory:"));
    // The empty prefix makes readRow look for bare column names. It returns a Project of its own,
    // as the query result is gone once the call ends.
    const auto readProject = [&](const QString& select) {
        return readRow<Project>(connection.query(select).at(0), QString());
    };
    // SQLite's loose typing is converted to the field types: 2 becomes true, 1.9 is cut to 1 and
    // the text '42' becomes 42. The missing archived_at reads as no value because that field is
    // optional.
    const Project project = readProject(QStringLiteral(
        "SELECT 'p' AS id, 'N' AS name, 'n' AS normalized_name, 2 AS is_default_no_project, 1.9 AS created_at, "
        "'42' AS updated_at"));
    EXPECT_EQ(project.isDefaultNoProject, true);
    EXPECT_EQ(project.createdAt, 1);
    EXPECT_EQ(project.updatedAt, 42);
    EXPECT_EQ(project.archivedAt, std::nullopt);

    // A field that is not optional has nothing to fall back on: updated_at raises StateError both
    // when the column is missing and, in the next query, when it is NULL.
    EXPECT_THROW(readProject(QStringLiteral("SELECT 'p' AS id, 'N' AS name, 'n' AS normalized_name, "
                                            "0 AS is_default_no_project, 1 AS created_at")),
                 StateError);
    EXPECT_THROW(readProject(QStringLiteral("SELECT 'p' AS id, 'N' AS name, 'n' AS normalized_name, "
                                            "0 AS is_default_no_project, 1 AS created_at, NULL AS updated_at")),
                 StateError);

    // Joined queries can label columns per table. With the prefix "t", readRow looks for
    // "t.archived_at", so the prefix is passed without the dot.
    const SqlRow prefixed =
        connection
            .query(QStringLiteral("SELECT 'p' AS \"t.id\", 'N' AS \"t.name\", 'n' AS \"t.normalized_name\", 0 AS "
                                  "\"t.is_default_no_project\", "
                                  "1 AS \"t.created_at\", 2 AS \"t.updated_at\", 3 AS \"t.archived_at\""))
            .at(0);
    EXPECT_EQ(readRow<Project>(prefixed, QStringLiteral("t")).archivedAt, 3);
}

} // namespace
} // namespace quillory
