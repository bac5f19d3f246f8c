/*
 * Checks that opening a library through AppDatabase leaves it with its content indexes and one
 * full-text row per prompt and snippet. Each case plants a file through a bare SqliteConnection,
 * opens it as the application does and compares the sets read from the full-text tables and
 * sqlite_master. The files range from an old schema to a current one whose index was emptied or
 * dropped. The last test holds the other side of the rule: an index that already has rows is left
 * as it is.
 */
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/app_schema.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/repositories/search_repository.h"
#include "support/manual_clock.h"
#include "support/run_to_completion.h"
#include "support/temporary_storage_root.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace quillory {
namespace {

using testing::runToCompletion;

// Throws when the script is missing, because an empty string would run as an empty script and
// plant a library without content.
QString fixture(const char* name)
{
    QFile file(QStringLiteral(QUILLORY_DATABASE_TEST_DATA_DIR "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(std::string("missing fixture ") + name);
    }
    return QString::fromUtf8(file.readAll());
}

// Collects the first column of each row. The set drops order and duplicates, and std::get throws
// if a value is not text, so a null id would fail the test.
QSet<QString> texts(SqliteConnection& connection, const QString& sql)
{
    QSet<QString> found;
    for (const SqlRow& row : connection.query(sql)) {
        found << std::get<QString>(row.at(0));
    }
    return found;
}

// What one opening left behind, copied out of the database so that it can be compared after the
// connection is closed.
struct IndexContents {
    QSet<QString> dialogs;
    QSet<QString> snippets;
    // The prompts found by a real full-text search for "latest", which shows that the rows hold
    // searchable text and not only ids.
    QSet<QString> matchingLatest;
    QSet<QString> contentIndexes;
};

// The indexes a library must have after opening; the test accepts further ones beside them.
const QSet<QString> kContentIndexes = {
    QStringLiteral("conversations_project_id_last_activity_idx"),
    QStringLiteral("dialogs_conversation_id_sort_order_idx"),
    QStringLiteral("dialogs_conversation_id_status_idx"),
    QStringLiteral("dialog_versions_dialog_id_version_number_idx"),
    QStringLiteral("attachments_dialog_id_idx"),
    QStringLiteral("dialog_tags_tag_id_dialog_id_idx"),
    QStringLiteral("projects_single_default_idx"),
};

// The prompts expected from library_v1.sql, shared by the three cases that start from that script.
const QSet<QString> kVersionOnePrompts = {
    QStringLiteral("mixed-draft"), QStringLiteral("mixed-open"), QStringLiteral("rejected-1"),
    QStringLiteral("untitled-1"),  QStringLiteral("finished-1"), QStringLiteral("finished-2"),
    QStringLiteral("partly-1"),    QStringLiteral("partly-2"),
};

class FullTextIndexAtOpeningTest : public ::testing::Test {
public:
    QString path() const { return root.filePath(QStringLiteral("data.sqlite")); }

    // Opens the file without AppDatabase, so no upgrade or repair runs and a planted defect stays
    // in place. The connection ends with the call, leaving the file free for the next opening.
    void onFile(const std::function<void(SqliteConnection&)>& work)
    {
        SqliteConnection connection(path());
        work(connection);
    }

    // Opens the file as the program does, writes one prompt's index row as an edit would, and
    // reads what the full-text tables then hold.
    IndexContents openAndRead()
    {
        AppDatabase database(path(), clock);
        SearchRepository search(database);
        // The lambda captures nothing and takes the repository as a parameter: a coroutine keeps
        // its parameters in its own frame, while captures would live in this temporary lambda
        // object.
        runToCompletion([](SearchRepository& repository) -> QCoro::Task<int> {
            // No prompt has this id, so the upkeep adds no row and the expected sets stay exactly
            // those of the library.
            QCoro::Task<void> upkeep = repository.syncDialogIndex(QStringLiteral("an-unknown-prompt"));
            co_await std::move(upkeep);
            co_return 0;
        }(search));
        // Gathers all four sets in one read job. The last query leaves out the indexes SQLite
        // creates by itself for UNIQUE and PRIMARY KEY constraints.
        IndexContents contents = runToCompletion(database.read<IndexContents>([](SqliteConnection& c) {
            return IndexContents{
                texts(c, QStringLiteral("SELECT dialog_id FROM dialog_fts")),
                texts(c, QStringLiteral("SELECT snippet_id FROM snippet_fts")),
                texts(c, QStringLiteral("SELECT dialog_id FROM dialog_fts WHERE dialog_fts MATCH 'latest'")),
                texts(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE "
                                        "'sqlite_autoindex%'")),
            };
        }));
        // Waits for the closing before returning, because callers go on to change or delete the
        // file directly.
        runToCompletion([](AppDatabase& db) -> QCoro::Task<int> {
            QCoro::Task<> closing = db.close();
            co_await std::move(closing);
            co_return 0;
        }(database));
        return contents;
    }

    testing::TemporaryStorageRoot root;
    testing::ManualClock clock{1'700'000'000'000};
};

// Every older library, and a current one that lost its index, opens with every prompt and snippet
// findable: before, an upgraded library had no full-text tables in its first session and empty
// ones afterwards.
TEST_F(FullTextIndexAtOpeningTest, EveryOpenedLibraryHasItsContentIndexesAndAFullTextRowForEachPromptAndSnippet)
{
    struct Case {
        const char* name;
        std::function<void(FullTextIndexAtOpeningTest&)> plant;
        QSet<QString> prompts;
        QSet<QString> snippets;
    };
    // Makes a damaged but current library in three steps: plant version 1, open it once so that it
    // is upgraded and indexed, then run the damage script on the bare file. The next opening finds
    // a file that needs no upgrade and still has to restore the index.
    const auto versionOneOpenedOnceThen = [](const char* damage) {
        return [damage](FullTextIndexAtOpeningTest& test) {
            test.onFile([](SqliteConnection& c) { c.executeScript(fixture("library_v1.sql")); });
            (void)test.openAndRead();
            // The captured pointer refers to a string literal, so it is still valid when the case
            // is planted later.
            test.onFile([damage](SqliteConnection& c) { c.executeScript(QString::fromLatin1(damage)); });
        };
    };
    const Case cases[] = {
        {"a library of schema 1",
         [](FullTextIndexAtOpeningTest& test) {
             test.onFile([](SqliteConnection& c) { c.executeScript(fixture("library_v1.sql")); });
         },
         kVersionOnePrompts,
         {QStringLiteral("s1")}},
        {"a library of schema 15",
         [](FullTextIndexAtOpeningTest& test) {
             test.onFile([](SqliteConnection& c) {
                 // Creates the tables without going through an opening, and the script's last
                 // statement sets user_version to 15. The draft "the latest idea" is what the
                 // search for "latest" must find in this case.
                 AppSchema::createTables(c);
                 c.executeScript(QStringLiteral(
                     "INSERT INTO projects (id, name, normalized_name, is_default_no_project, created_at, updated_at) "
                     "VALUES ('project_no_project', '[No project]', '[no project]', 1, 1, 1);"
                     "INSERT INTO conversations (id, project_id, title, created_at, updated_at, last_activity_at) "
                     "VALUES ('t1', 'project_no_project', 'Task', 1, 1, 1);"
                     "INSERT INTO dialogs (id, conversation_id, draft_text, created_at, updated_at) "
                     "VALUES ('d1', 't1', 'the latest idea', 1, 1);"
                     "INSERT INTO snippets (id, title, content, created_at, updated_at) "
                     "VALUES ('s2', 'Sign-off', 'Thanks', 1, 1);"
                     "PRAGMA user_version = 15;"));
             });
         },
         {QStringLiteral("d1")},
         {QStringLiteral("s2")}},
        {"a current library whose index rows were lost",
         versionOneOpenedOnceThen("DELETE FROM dialog_fts; DELETE FROM snippet_fts;"),
         kVersionOnePrompts,
         {QStringLiteral("s1")}},
        {"a current library whose full-text tables and indexes were dropped",
         versionOneOpenedOnceThen("DROP TABLE dialog_fts; DROP TABLE snippet_fts; "
                                  "DROP INDEX dialogs_conversation_id_sort_order_idx;"),
         kVersionOnePrompts,
         {QStringLiteral("s1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so the previous library goes first, together with its side
        // files: a leftover log does not belong to the next database.
        QFile::remove(path());
        QFile::remove(path() + QStringLiteral("-wal"));
        QFile::remove(path() + QStringLiteral("-shm"));
        c.plant(*this);

        const IndexContents contents = openAndRead();

        EXPECT_EQ(contents.dialogs, c.prompts);
        EXPECT_EQ(contents.snippets, c.snippets);
        // contains() with a set asks whether every listed index is present, so extra ones do not
        // fail the test; the count is printed to help when one is missing.
        EXPECT_TRUE(contents.contentIndexes.contains(kContentIndexes)) << contents.contentIndexes.size();
        // Exactly one prompt may match: d1 in the schema 15 case, which is told apart by its
        // prompt set, and mixed-draft in the others.
        EXPECT_EQ(contents.matchingLatest,
                  QSet<QString>{c.prompts.contains(QStringLiteral("d1")) ? QStringLiteral("d1")
                                                                         : QStringLiteral("mixed-draft")});
    }
}

TEST_F(FullTextIndexAtOpeningTest, ACurrentLibraryWhoseIndexHoldsRowsIsNotRebuilt)
{
    // The first opening upgrades the library and fills its index, so the changes below are made to
    // a current file.
    onFile([](SqliteConnection& c) { c.executeScript(fixture("library_v1.sql")); });
    (void)openAndRead();
    // A row the rebuild would drop: its prompt does not exist.
    onFile([](SqliteConnection& c) {
        // Leaves one genuine row and adds one for a prompt that does not exist. The index is then
        // incomplete but not empty.
        c.executeScript(QStringLiteral("DELETE FROM dialog_fts WHERE dialog_id <> 'mixed-open'; INSERT INTO "
                                       "dialog_fts (dialog_id, conversation_id, body, tags, conversation_title, "
                                       "project_name) VALUES ('kept', 'mixed', 'x', '', '', '');"));
    });

    // A rebuild would have brought back all eight prompts and dropped "kept"; finding just these
    // two rows shows that none took place.
    EXPECT_EQ(openAndRead().dialogs, (QSet<QString>{QStringLiteral("mixed-open"), QStringLiteral("kept")}));
}

} // namespace
} // namespace quillory
