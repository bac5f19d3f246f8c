/*
 * Checks that dialog searches stay correct while the connection keeps an index of tasks between
 * them. A small library with one busy and one idle task is searched, changed and searched again,
 * through the repository's own calls and, in some tests, directly on the connection inside a write
 * job. Results are flattened to lines of key and preview, so a comparison covers which item was
 * found, why it matched and in what order. The cases cover committed, uncommitted and rolled-back
 * changes, and agreement between the indexed lookup and the plain read.
 */
#include "core/utils/search_regex.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "search_fixture_library.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;

// Kept as std::string so that a failure prints the texts.
using Lines = std::vector<std::string>;

// Each line has the form "conversation:idle | Task: Idle plans", in the order the search returned
// the results.
Lines keysAndPreviews(const std::vector<DialogSearchResult>& results)
{
    Lines lines;
    for (const DialogSearchResult& result : results) {
        lines.push_back((result.stableKey() + QStringLiteral(" | ") + result.preview).toStdString());
    }
    return lines;
}

// A busy task (one prompt) and an idle one (no prompt, notes, another project), searched through
// the repository's own calls.
struct TwoTaskLibrary {
    TwoTaskLibrary()
    {
        library.database.insertProject(QStringLiteral("p2"), QStringLiteral("Garden club"));
        library.task(QStringLiteral("busy"), QStringLiteral("Roadmap review"));
        library.prompt(QStringLiteral("d1"), QStringLiteral("busy"), QStringLiteral("unrelated words"));
        library.task(QStringLiteral("idle"), QStringLiteral("Idle plans"), QStringLiteral("p2"),
                     QStringLiteral("water the roses"));
    }

    // Searched twice: the first search after a change reads the tasks narrowed in SQL, the second
    // builds the index and looks them up; both must agree.
    Lines found(const QString& query, bool caseSensitive = false, bool wholeWord = false)
    {
        const auto search = [&] {
            return keysAndPreviews(
                library.withIndexPreviews(runToCompletion(library.search.searchDialogs(
                                              query, caseSensitive, std::nullopt, std::nullopt, wholeWord, {})),
                                          query, wholeWord));
        };
        // The order matters: the first call runs right after a change, and only the second can use
        // the index. A mismatch is reported without ending the test, and the caller then goes on
        // with the second result.
        const Lines first = search();
        const Lines second = search();
        EXPECT_EQ(first, second);
        return second;
    }

    // Dereferences the compiled pattern unchecked, so callers must pass a valid expression. It
    // searches once, unlike found().
    Lines foundByRegex(const QString& pattern)
    {
        return keysAndPreviews(runToCompletion(library.search.searchDialogsByRegex(
            *SearchRegex::compile(pattern, false), std::nullopt, std::nullopt, {})));
    }

    testing::SearchFixtureLibrary library;
};

// The task stages look tasks up in an index the connection keeps between searches; these tests
// change the library behind a search and expect the next search to see the change.
class ConversationCandidateIndexTest : public ::testing::Test {
protected:
    Lines found(const QString& query, bool caseSensitive = false, bool wholeWord = false)
    {
        return tasks.found(query, caseSensitive, wholeWord);
    }

    TwoTaskLibrary tasks;
    // Refers into tasks, so it has to be declared after it.
    testing::SearchFixtureLibrary& library = tasks.library;
};

TEST_F(ConversationCandidateIndexTest, ASearchSeesEveryChangeMadeSinceTheLastOne)
{
    // The query runs before and after the SQL statement, and both results are given in full.
    struct Case {
        const char* name;
        QString query;
        QString sql;
        Lines before;
        Lines after;
    };
    // In the last case "review" first finds prompt d1 through the title of its task. Once d1 is
    // marked for deletion the task has no visible prompt left, so the task itself becomes the
    // result.
    const std::vector<Case> cases = {
        {"task renamed behind the index",
         QStringLiteral("milestones"),
         QStringLiteral("UPDATE conversations SET title = 'Milestones' WHERE id = 'busy'"),
         {},
         {"conversation:busy | Task: Milestones"}},
        {"notes written",
         QStringLiteral("compost"),
         QStringLiteral("UPDATE conversations SET task_notes = 'turn the compost' WHERE id = 'idle'"),
         {},
         {"conversation:idle | Task notes: turn the compost"}},
        {"project renamed",
         QStringLiteral("allotment"),
         QStringLiteral("UPDATE projects SET name = 'Allotment' WHERE id = 'p2'"),
         {},
         {"conversation:idle | Project: Allotment"}},
        {"task archived",
         QStringLiteral("roses"),
         QStringLiteral("UPDATE conversations SET archived_at = 5 WHERE id = 'idle'"),
         {"conversation:idle | Task notes: water the roses"},
         {}},
        {"task marked for deletion",
         QStringLiteral("roses"),
         QStringLiteral("INSERT INTO entity_sync_meta (entity_type, entity_id, dirty, pending_delete, updated_at) "
                        "VALUES ('conversation', 'idle', 1, 1, 0)"),
         {"conversation:idle | Task notes: water the roses"},
         {}},
        {"its only prompt marked for deletion",
         QStringLiteral("review"),
         QStringLiteral("INSERT INTO entity_sync_meta (entity_type, entity_id, dirty, pending_delete, updated_at) "
                        "VALUES ('dialog', 'd1', 1, 1, 0)"),
         {"dialog:d1 | unrelated words"},
         {"conversation:busy | Task: Roadmap review"}},
    };
    for (const Case& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        // A new library for each case keeps one change from affecting the next.
        TwoTaskLibrary fresh;
        // Also prepares the case: it searches twice, so an index already exists when the SQL
        // changes the data.
        EXPECT_EQ(fresh.found(scenario.query), scenario.before);
        fresh.library.execute(scenario.sql);
        EXPECT_EQ(fresh.found(scenario.query), scenario.after);
    }
}

// The library's own connection holds its file exclusively, so no other connection can commit to it;
// a change that reaches the file outside a write job is still seen.
TEST_F(ConversationCandidateIndexTest, AChangeMadeOutsideAWriteJobIsSeen)
{
    // Leaves an index without "hedge" behind, which the next search must not rely on.
    EXPECT_EQ(found(QStringLiteral("hedge")), Lines{});
    // Sends the UPDATE through a read job, so no WriteContext takes part in the change.
    library.database.read<int>([](SqliteConnection& connection) {
        return connection.execute(
            QStringLiteral("UPDATE conversations SET title = 'Trim the hedge' WHERE id = 'idle'"));
    });
    EXPECT_EQ(found(QStringLiteral("hedge")), Lines{"conversation:idle | Task: Trim the hedge"});
}

TEST_F(ConversationCandidateIndexTest, WhatARolledBackWriteShowedIsNotKept)
{
    EXPECT_EQ(found(QStringLiteral("tulips")), Lines{});
    const SearchScope everything;
    // A type local to this test, so the expected exception can't be confused with one thrown by
    // the database code.
    struct Undone {};
    // The exception leaves the write job, which must then undo the new title.
    EXPECT_THROW(library.database.write<void>([&](WriteContext& context) {
        SqliteConnection& connection = context.connection();
        connection.execute(QStringLiteral("UPDATE conversations SET title = 'Plant tulips' WHERE id = 'idle'"));
        // The searches inside the write see the write.
        for (int search = 0; search < 2; ++search) {
            // Uses the connection that made the change, because the title isn't committed yet.
            // Searching twice gives an index the chance to be built from the uncommitted title,
            // which is the state that must not survive.
            EXPECT_EQ(keysAndPreviews(SearchRepository::searchDialogs(connection, QStringLiteral("tulips"), false,
                                                                      everything, false, {})),
                      Lines{"conversation:idle | Task: Plant tulips"});
        }
        throw Undone{};
    }),
                 Undone);
    // After the rollback the new title must be gone and the old one must be found again.
    EXPECT_EQ(found(QStringLiteral("tulips")), Lines{});
    EXPECT_EQ(found(QStringLiteral("idle")), Lines{"conversation:idle | Task: Idle plans"});
}

// The index hands over the few tasks holding one word of the query; the matcher decides. Each
// query must find the same tasks as the narrowed read a search inside a transaction makes.
TEST_F(ConversationCandidateIndexTest, LookedUpTasksAreThoseTheTaskReadFinds)
{
    library.task(QStringLiteral("kelvin"), QStringLiteral("\u212Aeyboard layout"), QStringLiteral("p2"));
    library.task(QStringLiteral("dotted"), QStringLiteral("Trip to \u0130stanbul"), QStringLiteral("p2"));
    library.task(QStringLiteral("under"), QStringLiteral("snake_case names"), QStringLiteral("p2"));
    library.task(QStringLiteral("hyphen"), QStringLiteral("the web app plan"), QStringLiteral("p2"));
    library.task(QStringLiteral("caps"), QStringLiteral("QUARTERLY Report"), QStringLiteral("p2"));
    library.task(QStringLiteral("plus"), QStringLiteral("C++ notes"), QStringLiteral("p2"));
    struct Case {
        QString query;
        bool caseSensitive;
        bool wholeWord;
        std::size_t expected;
    };
    // "snake_ca" matches but "case" doesn't: a match must begin at the start of a word, and an
    // underscore doesn't start a new one. A hyphen does separate words, so "web-app" finds "web
    // app", while "web-ap" fails as whole words. All words are needed, in any order and from
    // different fields: "garden plans" takes one word from the project and the other from the
    // title.
    const std::vector<Case> cases = {
        {QStringLiteral("keyb"), false, false, 1},           {QStringLiteral("istanbul"), false, false, 1},
        {QStringLiteral("snake_ca"), false, false, 1},       {QStringLiteral("case"), false, false, 0},
        {QStringLiteral("web-app"), false, false, 1},        {QStringLiteral("web-app"), true, true, 1},
        {QStringLiteral("web-ap"), false, true, 0},          {QStringLiteral("quarterly rep"), false, false, 1},
        {QStringLiteral("Quarterly"), true, false, 0},       {QStringLiteral("notes ++"), false, false, 1},
        {QStringLiteral("garden plans"), false, false, 1},   {QStringLiteral("idle ROSES"), false, false, 1},
        {QStringLiteral("review roadmap"), false, false, 1}, {QStringLiteral("review nothing"), false, false, 0},
    };
    const SearchScope everything;
    for (const Case& scenario : cases) {
        SCOPED_TRACE(scenario.query.toStdString() + (scenario.caseSensitive ? " cased" : "") +
                     (scenario.wholeWord ? " whole" : ""));
        const Lines looked = found(scenario.query, scenario.caseSensitive, scenario.wholeWord);
        // The same query inside a write job runs in a transaction and so takes the narrowed read,
        // which gives an independent result to compare with.
        const Lines read = keysAndPreviews(library.withIndexPreviews(
            library.database.write<std::vector<DialogSearchResult>>([&](WriteContext& context) {
                return SearchRepository::searchDialogs(context.connection(), scenario.query, scenario.caseSensitive,
                                                       everything, scenario.wholeWord, {});
            }),
            scenario.query, scenario.wholeWord));
        EXPECT_EQ(looked, read);
        // Agreement alone isn't enough, since both routes could miss the same task; the fixed
        // count rules that out.
        EXPECT_EQ(looked.size(), scenario.expected);
    }
}

TEST_F(ConversationCandidateIndexTest, RegularExpressionsSeeTasksThatLostTheirLastPrompt)
{
    // While busy has a prompt, a match in its title is reported on that prompt. Once the prompt is
    // deleted, the same pattern must report the task itself.
    EXPECT_EQ(tasks.foundByRegex(QStringLiteral("Road\\w+")), Lines{"dialog:d1 | Task: Roadmap review"});
    library.execute(QStringLiteral("DELETE FROM dialogs WHERE id = 'd1'"));
    EXPECT_EQ(tasks.foundByRegex(QStringLiteral("Road\\w+")), Lines{"conversation:busy | Task: Roadmap review"});
}

} // namespace
} // namespace quillory
