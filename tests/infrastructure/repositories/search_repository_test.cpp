/*
 * Checks the upkeep of the full-text index: what a row holds for a prompt or a snippet, and when
 * rows are replaced or removed. The tests change the tables, run a sync for the prompt, task or
 * project concerned, and read the index rows back. Several compare the outcome with an index
 * rebuilt from nothing, so that any row the upkeep forgot shows up as a difference. Some drop the
 * connection's temporary table of row positions or write to the index directly, to bring it into
 * states that the usual calls would not leave behind.
 */
#include "infrastructure/repositories/search_repository.h"

#include "core/id_generator.h"
#include "domain/records/snippets_table.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/project_repository.h"
#include "infrastructure/repositories/tag_repository.h"
#include "support/test_library_database.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace quillory {
namespace {

using testing::TestLibraryDatabase;
using IndexRows = std::vector<QStringList>;

// Sorted by prompt id, because a re-indexed row may change its place and the comparisons are
// between whole lists.
const QString kDialogRows = QStringLiteral("SELECT dialog_id, conversation_id, body, tags, conversation_title, "
                                           "project_name FROM dialog_fts ORDER BY dialog_id");

class SearchRepositoryTest : public ::testing::Test {
protected:
    // Inserts the tables' rows only; no prompt has an index row until a test syncs it. The task c2
    // has no title and two prompts have no draft, so that empty fields are covered too.
    SearchRepositoryTest()
    {
        library.insertProject(QStringLiteral("p1"), QStringLiteral("Work"));
        library.insertConversation(QStringLiteral("c1"), QStringLiteral("p1"), QStringLiteral("Launch plan"));
        library.insertConversation(QStringLiteral("c2"), QStringLiteral("p1"));
        library.insertDialog({.id = QStringLiteral("d1"),
                              .conversationId = QStringLiteral("c1"),
                              .draftText = QStringLiteral("  first line\r\nsecond  line \r\n\n")});
        library.insertDialog({.id = QStringLiteral("d2"), .conversationId = QStringLiteral("c1")});
        library.insertDialog({.id = QStringLiteral("d3"), .conversationId = QStringLiteral("c2")});
    }

    // Every selected column must hold text, since std::get throws on a value of another type;
    // numbers are read with the library's scalar instead.
    IndexRows rows(const QString& sql = kDialogRows)
    {
        return library.read<IndexRows>([sql](SqliteConnection& connection) {
            IndexRows result;
            for (const SqlRow& row : connection.query(sql)) {
                QStringList values;
                for (int column = 0; column < row.size(); ++column) {
                    values << std::get<QString>(row.at(column));
                }
                result.push_back(values);
            }
            return result;
        });
    }

    void sync(const QString& dialogId) { testing::runToCompletion(search.syncDialogIndex(dialogId)); }

    // Runs the work as one write job, so several statements and the sync after them belong
    // together as they would for a real caller.
    void write(std::function<void(WriteContext&)> work) { library.write<void>(std::move(work)); }

    void execute(const QString& sql, const std::vector<SqlValue>& parameters = {})
    {
        write([=](WriteContext& context) { context.connection().execute(sql, parameters); });
    }

    // What upkeep from scratch writes for every prompt, including those whose rows outlived them.
    IndexRows rebuiltRows()
    {
        // The ids are collected before the table is emptied, since prompts that exist only in the
        // index would otherwise be forgotten. This replaces the index, so a test that wants the
        // rows as upkeep left them has to read them first.
        write([](WriteContext& context) {
            QStringList ids;
            for (const SqlRow& row : context.connection().query(
                     QStringLiteral("SELECT id FROM dialogs UNION SELECT dialog_id FROM dialog_fts"))) {
                ids << std::get<QString>(row.at(0));
            }
            context.connection().execute(QStringLiteral("DELETE FROM dialog_fts"));
            for (const QString& id : ids) {
                SearchRepository::syncDialogIndex(context, id);
            }
        });
        return rows();
    }

    // The members below are built from the database, and the tag repository also from the id
    // generator, so this order of declaration has to stay.
    TestLibraryDatabase library;
    SearchRepository search{library.database()};
    IdGenerator ids;
    TagRepository tags{library.database(), ids, library.clock()};
};

TEST_F(SearchRepositoryTest, APromptRowHoldsItsNormalisedDraftTagsTaskTitleAndProjectName)
{
    testing::runToCompletion(
        tags.replaceDialogTags(QStringLiteral("d1"), {QStringLiteral("urgent"), QStringLiteral("Beta")}));
    sync(QStringLiteral("d1"));
    // Synced twice on purpose: the second run must replace the row, not add another.
    sync(QStringLiteral("d1"));
    sync(QStringLiteral("d3"));

    // The draft "  first line\r\nsecond  line \r\n\n" is stored with plain line feeds and without
    // its outer blanks, while the two spaces inside the second line stay. The tags come sorted by
    // name and not in the order given. An untitled task gives an empty string, and d2, never
    // synced, has no row.
    const IndexRows expected = {
        {QStringLiteral("d1"), QStringLiteral("c1"), QStringLiteral("first line\nsecond  line"),
         QStringLiteral("Beta urgent"), QStringLiteral("Launch plan"), QStringLiteral("Work")},
        {QStringLiteral("d3"), QStringLiteral("c2"), QString(), QString(), QString(), QStringLiteral("Work")},
    };
    EXPECT_EQ(rows(), expected);
}

TEST_F(SearchRepositoryTest, AHiddenOrMissingPromptLosesItsRow)
{
    // A way to hide or delete the prompt that leaves the index alone, so the sync after it has to
    // do the removing.
    struct Case {
        const char* name;
        std::function<void(TestLibraryDatabase&)> hide;
    };
    const std::vector<Case> cases = {
        {"archived task", [](TestLibraryDatabase& db) { db.archiveConversation(QStringLiteral("c1")); }},
        {"prompt awaiting delete",
         [](TestLibraryDatabase& db) { db.markPendingDelete(QStringLiteral("dialog"), QStringLiteral("d2")); }},
        {"task awaiting delete",
         [](TestLibraryDatabase& db) { db.markPendingDelete(QStringLiteral("conversation"), QStringLiteral("c1")); }},
        {"project awaiting delete",
         [](TestLibraryDatabase& db) { db.markPendingDelete(QStringLiteral("project"), QStringLiteral("p1")); }},
        {"deleted prompt",
         [](TestLibraryDatabase& db) {
             db.write<int>(
                 [](WriteContext& context) { return DialogRepository::deleteById(context, QStringLiteral("d2")); });
         }},
    };
    for (const Case& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        // Each case starts from its own database, as archiving or deleting in one would carry over
        // to the next.
        TestLibraryDatabase db;
        SearchRepository repository(db.database());
        db.insertProject(QStringLiteral("p1"), QStringLiteral("Work"));
        db.insertConversation(QStringLiteral("c1"), QStringLiteral("p1"));
        db.insertDialog({.id = QStringLiteral("d2"), .conversationId = QStringLiteral("c1")});
        testing::runToCompletion(repository.syncDialogIndex(QStringLiteral("d2")));
        // Makes sure there is a row to lose; without it the count of 0 at the end would prove
        // nothing.
        ASSERT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM dialog_fts")), 1);

        scenario.hide(db);
        // The same call that wrote the row now has to remove it, because the prompt, its task or
        // its project is no longer visible.
        testing::runToCompletion(repository.syncDialogIndex(QStringLiteral("d2")));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM dialog_fts")), 0);
    }
}

TEST_F(SearchRepositoryTest, RemovingATasksRowsTakesEveryRowOfItsPrompts)
{
    for (const QString& id : {QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("d3")}) {
        sync(id);
    }
    // The call returns the number of rows it removed: d1 and d2 belong to c1, while d3 belongs to
    // c2 and stays.
    EXPECT_EQ(testing::runToCompletion(search.removeConversationDialogsFromIndex(QStringLiteral("c1"))), 2);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0][0], QStringLiteral("d3"));

    // Rows written in an earlier session are found by their task as well.
    sync(QStringLiteral("d1"));
    sync(QStringLiteral("d2"));
    // The temporary table notes which index row belongs to which prompt and lasts only as long as
    // its connection. Dropping it puts the upkeep in the position of a fresh session.
    execute(QStringLiteral("DROP TABLE temp.dialog_fts_rows"));
    EXPECT_EQ(testing::runToCompletion(search.removeConversationDialogsFromIndex(QStringLiteral("c1"))), 2);
    EXPECT_EQ(rows().size(), 1u);
}

// The upkeep replaces a row under its old id; a prompt that moved to another task must still be
// found by its new task, and no longer by the old one.
TEST_F(SearchRepositoryTest, APromptThatMovedIsRemovedWithItsNewTask)
{
    for (const QString& id : {QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("d3")}) {
        sync(id);
    }
    execute(QStringLiteral("UPDATE dialogs SET conversation_id = 'c2' WHERE id = 'd1'"));
    // The draft is unchanged, but the row must now name c2 and be remembered under it.
    sync(QStringLiteral("d1"));
    EXPECT_EQ(rows(), rebuiltRows());

    // Only d2 is left in c1. Were d1 still remembered under its former task, this would remove 2
    // rows and the next call just 1.
    EXPECT_EQ(testing::runToCompletion(search.removeConversationDialogsFromIndex(QStringLiteral("c1"))), 1);
    EXPECT_EQ(testing::runToCompletion(search.removeConversationDialogsFromIndex(QStringLiteral("c2"))), 2);
    EXPECT_TRUE(rows().empty());
}

TEST_F(SearchRepositoryTest, AFailingReindexInsideACallersTransactionKeepsTheRowThatWasThere)
{
    execute(QStringLiteral("UPDATE dialogs SET draft_text = 'short' WHERE id = 'd1'"));
    sync(QStringLiteral("d1"));
    // Taken while the short draft is indexed, as the state that the failed sync has to leave
    // behind.
    const IndexRows before = rows();
    // The old row stays within the connection's length limit, the new draft does not: the
    // re-index fails after its delete.
    execute(QStringLiteral("UPDATE dialogs SET draft_text = ? WHERE id = 'd1'"), {QString(100, QLatin1Char('x'))});

    bool failed = false;
    write([&failed](WriteContext& context) {
        sqlite3* handle = context.connection().handle();
        // Within 50 bytes the old text "short" can still be handled, but the new draft of 100
        // characters cannot. The call returns the limit it replaces, which is kept for restoring.
        const int previousLimit = sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, 50);
        try {
            SearchRepository::syncDialogIndex(context, QStringLiteral("d1"));
        } catch (const std::exception&) {
            failed = true;
        }
        // Reached whether or not the sync threw, because the exception is caught above. Without it
        // the later sync of the long draft on this connection would fail as well.
        sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, previousLimit);
    });
    EXPECT_TRUE(failed);
    // The exception was caught inside the job, so the surrounding transaction went on and was
    // kept. The old row can be here only if the upkeep undid its own delete.
    EXPECT_EQ(rows(), before);

    // The rolled-back upkeep left the row findable: the next one replaces it, not adds to it.
    sync(QStringLiteral("d1"));
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM dialog_fts WHERE dialog_id = 'd1'")), 1);
}

// Rows written in an earlier session (before this connection looked at the table) are replaced,
// and a row deleted behind the upkeep's back never costs another prompt its row.
TEST_F(SearchRepositoryTest, UpkeepFindsRowsOfEarlierSessionsAndIgnoresStaleOnes)
{
    for (const QString& id : {QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("d3")}) {
        sync(id);
    }
    // What a new connection sees: the rows, and no knowledge of where they are.
    execute(QStringLiteral("DROP TABLE temp.dialog_fts_rows"));
    execute(QStringLiteral("UPDATE dialogs SET draft_text = 'changed' WHERE id = 'd1'"));
    // With no note of the row's place, the upkeep has to find the old row in the index itself, or
    // d1 would end up with two.
    sync(QStringLiteral("d1"));
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM dialog_fts WHERE dialog_id = 'd1'")), 1);
    EXPECT_EQ(library.text(QStringLiteral("SELECT body FROM dialog_fts WHERE dialog_id = 'd1'")),
              QStringLiteral("changed"));

    // Emptied and refilled behind the upkeep's back: d1's former row id now holds d3's row.
    execute(QStringLiteral("DELETE FROM dialog_fts"));
    // The temporary table was not told of the DELETE and still gives d1 its former row id, which
    // the subquery uses to place d3's row exactly there.
    write([](WriteContext& context) {
        context.connection().execute(
            QStringLiteral("INSERT INTO dialog_fts(rowid, dialog_id, conversation_id, body, tags, conversation_title, "
                           "project_name) VALUES ((SELECT fts_rowid FROM temp.dialog_fts_rows WHERE dialog_id = 'd1'), "
                           "'d3', 'c2', 'x', '', '', 'Work')"));
    });
    // Deleting by the remembered row id alone would take d3's row, so the upkeep must check whose
    // row it is.
    sync(QStringLiteral("d1"));
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM dialog_fts WHERE dialog_id = 'd3'")), 1);
}

TEST_F(SearchRepositoryTest, RenamingATaskOrProjectIsFollowedByItsPrompts)
{
    for (const QString& id : {QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("d3")}) {
        sync(id);
    }
    // The query is pasted into the SQL between single quotes, so it must not contain one. A column
    // name before the colon limits the match to that column.
    const auto matches = [this](const char* query) {
        return library.scalar(
            QStringLiteral("SELECT COUNT(*) FROM dialog_fts WHERE dialog_fts MATCH '%1'").arg(QLatin1String(query)));
    };

    ConversationRepository conversations(library.database(), ids, library.clock());
    testing::runToCompletion(conversations.renameConversation(QStringLiteral("c1"), QStringLiteral("Rollout")));
    // Both prompts of c1 carry the new title although the test ran no sync: renaming brings the
    // index up to date itself.
    EXPECT_EQ(matches("conversation_title:Rollout"), 2);
    EXPECT_EQ(matches("conversation_title:Launch"), 0);

    ProjectRepository projects(library.database(), ids, library.clock());
    testing::runToCompletion(projects.renameProject(QStringLiteral("p1"), QStringLiteral("Job")));
    // The project's name stands in the rows of all its prompts, across both tasks.
    EXPECT_EQ(matches("project_name:Job"), 3);
    // Without a column name every indexed column is searched, so the old project name must be gone
    // from the whole row.
    EXPECT_EQ(matches("Work"), 0);
    EXPECT_EQ(rows(), rebuiltRows());
}

// After each kind of edit, followed by the upkeep its caller runs, the index holds exactly what a
// rebuild from scratch writes.
TEST_F(SearchRepositoryTest, UpkeepAfterEveryKindOfEditMatchesARebuild)
{
    for (const QString& id : {QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("d3")}) {
        sync(id);
    }
    struct Step {
        const char* name;
        std::function<void()> edit;
    };
    // The steps run in this order on one library, each starting from what the one before left, so
    // moving or removing one changes the later ones.
    const std::vector<Step> steps = {
        {"draft edit",
         [&] {
             write([](WriteContext& context) {
                 DialogRepository::updateById(context, QStringLiteral("d2"),
                                              {.draftText = QStringLiteral("\r\nnew\r\n")});
                 SearchRepository::syncDialogIndex(context, QStringLiteral("d2"));
             });
         }},
        {"tags",
         [&] {
             write([&](WriteContext& context) {
                 tags.replaceDialogTags(context, QStringLiteral("d2"),
                                        {QStringLiteral("zeta"), QStringLiteral("Alpha")});
                 // Unused tags are pruned before the sync, so the row is written from the final
                 // state of the tag tables.
                 TagRepository::pruneOrphanedTags(context);
                 SearchRepository::syncDialogIndex(context, QStringLiteral("d2"));
             });
         }},
        {"shared tag renamed away",
         [&] {
             write([&](WriteContext& context) {
                 // The prompt d2 already carries this tag as "Alpha". Only d1 is synced here, so
                 // if the new spelling altered what d2 shows, the comparison with the rebuild
                 // would reveal a stale row.
                 tags.replaceDialogTags(context, QStringLiteral("d1"), {QStringLiteral("alpha")});
                 SearchRepository::syncDialogIndex(context, QStringLiteral("d1"));
             });
         }},
        {"task renamed",
         [&] {
             execute(QStringLiteral("UPDATE conversations SET title = NULL WHERE id = 'c1'"));
             // One call has to refresh every prompt of the task, here d1 and d2, whose title
             // column becomes empty.
             testing::runToCompletion(search.syncConversationDialogsIndex(QStringLiteral("c1")));
         }},
        {"project renamed",
         [&] {
             execute(QStringLiteral("UPDATE projects SET name = 'Elsewhere' WHERE id = 'p1'"));
             testing::runToCompletion(search.syncProjectDialogsIndex(QStringLiteral("p1")));
         }},
        {"new prompt",
         [&] {
             library.insertDialog({.id = QStringLiteral("d4"),
                                   .conversationId = QStringLiteral("c2"),
                                   .draftText = QStringLiteral("fresh")});
             // Inserting through the library does not index the prompt, so it needs a sync of its
             // own.
             sync(QStringLiteral("d4"));
         }},
        {"prompt awaiting delete",
         [&] {
             library.markPendingDelete(QStringLiteral("dialog"), QStringLiteral("d1"));
             sync(QStringLiteral("d1"));
         }},
        {"task archived",
         [&] {
             library.archiveConversation(QStringLiteral("c2"));
             // The same call that refreshes a task's rows after a rename has to remove them once
             // the task is archived, here those of d3 and d4.
             testing::runToCompletion(search.syncConversationDialogsIndex(QStringLiteral("c2")));
         }},
        {"prompt deleted",
         [&] {
             write([](WriteContext& context) {
                 DialogRepository::deleteById(context, QStringLiteral("d2"));
                 SearchRepository::syncDialogIndex(context, QStringLiteral("d2"));
             });
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.edit();
        // Read before the rebuild, which overwrites the index. The next step therefore starts from
        // the rebuilt rows.
        const IndexRows kept = rows();
        EXPECT_EQ(kept, rebuiltRows());
    }
    // By now d1 awaits deletion, d2 is deleted, and d3 and d4 lie in the archived task c2.
    EXPECT_TRUE(rows().empty()) << "every prompt ended hidden or deleted";
}

TEST_F(SearchRepositoryTest, ASnippetRowHoldsItsTitleAsStoredAndItsNormalisedContentUntilArchived)
{
    write([](WriteContext& context) {
        TableOperations<SnippetsTable>(context.connection())
            .insert({.id = QStringLiteral("s1"),
                     .title = QStringLiteral("  Greeting "),
                     .content = QStringLiteral("\r\nHello\r\nthere  \r\n"),
                     .createdAt = 1,
                     .updatedAt = 1});
    });
    testing::runToCompletion(search.syncSnippetIndex(QStringLiteral("s1")));
    // The second sync must replace the first row, or the list compared below would hold two.
    testing::runToCompletion(search.syncSnippetIndex(QStringLiteral("s1")));
    const QString snippetRows = QStringLiteral("SELECT snippet_id, title, content FROM snippet_fts");
    // The title keeps its outer spaces, while the content "\r\nHello\r\nthere  \r\n" loses its
    // outer blanks and has its line ends turned into plain line feeds.
    EXPECT_EQ(rows(snippetRows),
              (IndexRows{{QStringLiteral("s1"), QStringLiteral("  Greeting "), QStringLiteral("Hello\nthere")}}));

    execute(QStringLiteral("UPDATE snippets SET archived_at = 5 WHERE id = 's1'"));
    // A time in archived_at hides the snippet, so the same sync now removes its row instead of
    // rewriting it.
    testing::runToCompletion(search.syncSnippetIndex(QStringLiteral("s1")));
    EXPECT_TRUE(rows(snippetRows).empty());
}

} // namespace
} // namespace quillory
