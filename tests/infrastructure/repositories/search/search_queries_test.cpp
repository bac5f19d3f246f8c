/*
 * Checks what the search queries return over a small library built for each test: which prompts,
 * tasks and snippets are found, in what order and with what preview text. The fixture's helpers
 * run a search to its end and, for word searches over prompts, fetch the index previews in a
 * second step, so that the tests compare finished hits. Tests that need the raw index hits,
 * another library or a cancellation call the repository themselves. Order is compared through the
 * hits' stable keys, in which a prompt reads like dialog:d1 and a task found on its own like
 * conversation:t1.
 */
#include "core/utils/search_regex.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "search_fixture_library.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillory {
namespace {

using testing::runToCompletion;

// Keeps the order of the hits, so one comparison checks both which hits came back and how they
// were ranked.
QStringList keys(const std::vector<DialogSearchResult>& results)
{
    QStringList keys;
    for (const DialogSearchResult& result : results) {
        keys << result.stableKey();
    }
    return keys;
}

class SearchQueriesTest : public ::testing::Test {
protected:
    // Takes wholeWord third, while searchDialogs takes it after the scope and the project, so the
    // arguments change places below. The preview query needs the same text and the same wholeWord
    // as the search, because it matches the rows again.
    std::vector<DialogSearchResult> dialogs(const QString& query, bool caseSensitive = false, bool wholeWord = false,
                                            std::optional<QStringList> scope = std::nullopt,
                                            std::optional<QString> projectId = std::nullopt)
    {
        return library.withIndexPreviews(
            runToCompletion(library.search.searchDialogs(query, caseSensitive, std::move(scope), std::move(projectId),
                                                         wholeWord, {})),
            query, wholeWord);
    }

    std::vector<DialogSearchResult> regex(const QString& pattern, std::optional<QStringList> scope = std::nullopt)
    {
        // The compiled pattern is dereferenced unchecked, so a test must pass a valid one. With
        // false as the second argument case is ignored: alpha also finds the title "Alpha task".
        // These hits already carry their previews and need no second query.
        return runToCompletion(library.search.searchDialogsByRegex(*SearchRegex::compile(pattern, false),
                                                                   std::move(scope), std::nullopt, {}));
    }

    // Snippet hits arrive with their previews, in ranked, case-sensitive and literal searches
    // alike, so there is no second step as there is for prompts.
    std::vector<SnippetSearchResult> snippets(const QString& query, bool caseSensitive = false, bool wholeWord = false)
    {
        return runToCompletion(library.search.searchSnippets(query, caseSensitive, wholeWord, {}));
    }

    // GoogleTest builds a new fixture object for each test, so every test starts with a library
    // that holds only the project p1.
    testing::SearchFixtureLibrary library;
};

TEST_F(SearchQueriesTest, WordsArePrefixesAnywhereUnlessWholeWordsAreAsked)
{
    library.task(QStringLiteral("t1"), QStringLiteral("Ideas"));
    library.prompt(QStringLiteral("d1"), QStringLiteral("t1"), QStringLiteral("the foobar barn"));

    // Each query word has to begin some word of the prompt: foo begins foobar, and bar begins
    // barn.
    EXPECT_EQ(keys(dialogs(QStringLiteral("foo bar"))), QStringList{QStringLiteral("dialog:d1")});
    // As whole words neither foo nor bar occurs in "the foobar barn", so the same query finds
    // nothing.
    EXPECT_TRUE(dialogs(QStringLiteral("foo bar"), false, true).empty());
    EXPECT_EQ(keys(dialogs(QStringLiteral("foobar barn"), false, true)), QStringList{QStringLiteral("dialog:d1")});
    const std::vector<DialogSearchResult> hits = dialogs(QStringLiteral("barn"));
    ASSERT_EQ(hits.size(), 1u);
    // The marks come from the preview query that the helper runs after the search; the title,
    // status and project name below come with the hit itself.
    EXPECT_EQ(hits[0].preview, QStringLiteral("the foobar <mark>barn</mark>"));
    EXPECT_EQ(hits[0].conversationTitle, QStringLiteral("Ideas"));
    EXPECT_EQ(hits[0].status, QStringLiteral("OPEN"));
    EXPECT_EQ(hits[0].projectName, QStringLiteral("Work"));
}

TEST_F(SearchQueriesTest, IndexHitsComeWithoutTheirPreviewsWhichAreReadByRowForTheRowsStillMatching)
{
    library.task(QStringLiteral("t1"), QStringLiteral("Ideas"));
    library.prompt(QStringLiteral("d1"), QStringLiteral("t1"), QStringLiteral("plant the barn"));
    library.prompt(QStringLiteral("d2"), QStringLiteral("t1"), QStringLiteral("paint the barn red"));
    library.prompt(QStringLiteral("d3"), QStringLiteral("t1"), QStringLiteral("a barn owl"));
    // Calls the repository directly, because the dialogs helper would fill in the previews and
    // clear the row ids that this test looks at.
    const std::vector<DialogSearchResult> hits = runToCompletion(
        library.search.searchDialogs(QStringLiteral("barn"), false, std::nullopt, std::nullopt, false, {}));
    ASSERT_EQ(hits.size(), 3u);
    std::vector<qint64> rows;
    for (const DialogSearchResult& hit : hits) {
        EXPECT_TRUE(hit.previewFromIndex());
        EXPECT_TRUE(hit.preview.isEmpty());
        rows.push_back(hit.indexRow);
    }
    // Works on the hits and row ids captured before the edits below, so a later call asks for old
    // rows in an index that has changed since, as a result list left on screen would.
    const auto previews = [&](const QString& query) {
        QStringList found;
        for (const DialogSearchPreview& preview :
             runToCompletion(library.search.searchDialogPreviews(query, false, rows))) {
            // Traces each preview back to the hit with the same row id, to check that both name
            // the same prompt.
            const auto hit = std::find_if(hits.begin(), hits.end(), [&](const DialogSearchResult& one) {
                return one.indexRow == preview.indexRow;
            });
            EXPECT_NE(hit, hits.end());
            EXPECT_EQ(hit->dialogId, preview.dialogId);
            found << preview.dialogId + QStringLiteral(": ") + preview.preview;
        }
        // Sorted so that the comparison does not depend on the order in which the previews are
        // returned.
        found.sort();
        return found;
    };
    EXPECT_EQ(previews(QStringLiteral("barn")), QStringList({QStringLiteral("d1: plant the <mark>barn</mark>"),
                                                             QStringLiteral("d2: paint the <mark>barn</mark> red"),
                                                             QStringLiteral("d3: a <mark>barn</mark> owl")}));
    // A prompt edited since no longer matches, one deleted has no row: neither has a preview.
    library.execute(QStringLiteral("UPDATE dialogs SET draft_text = 'a field' WHERE id = 'd2'"));
    // The UPDATE changed only the prompt's table; this sync is what takes the word barn out of the
    // index.
    library.database.write<void>(
        [](WriteContext& context) { SearchRepository::syncDialogIndex(context, QStringLiteral("d2")); });
    library.execute(QStringLiteral("DELETE FROM dialogs WHERE id = 'd3'"));
    library.database.write<void>(
        [](WriteContext& context) { SearchRepository::syncDialogIndex(context, QStringLiteral("d3")); });
    // All three old row ids are still asked for, but only d1 has a row that matches barn.
    EXPECT_EQ(previews(QStringLiteral("barn")), QStringList{QStringLiteral("d1: plant the <mark>barn</mark>")});
    // No rows asked for means no previews, even though the query would match d1.
    EXPECT_TRUE(runToCompletion(library.search.searchDialogPreviews(QStringLiteral("barn"), false, {})).empty());
    // A query made of punctuation alone has no word to look up in the index, so it yields nothing
    // even for rows that exist.
    EXPECT_TRUE(runToCompletion(library.search.searchDialogPreviews(QStringLiteral("+++"), false, rows)).empty());
}

TEST_F(SearchQueriesTest, AQuotedWordFindsNothingInAnyMode)
{
    library.task(QStringLiteral("t1"), QStringLiteral("x"));
    library.prompt(QStringLiteral("d1"), QStringLiteral("t1"), QStringLiteral("say \"x\" x"));
    // Prompt and snippet both contain the quoted x literally, and also as a bare word, so an empty
    // result comes from how the search treats quotes and not from a lack of matching text.
    library.snippet(QStringLiteral("s1"), QStringLiteral("x"), QStringLiteral("\"x\""));
    // Runs all four combinations, since case-sensitive and whole-word searches could each handle
    // the quotes differently.
    for (const bool caseSensitive : {false, true}) {
        for (const bool wholeWord : {false, true}) {
            SCOPED_TRACE(::testing::Message() << caseSensitive << wholeWord);
            EXPECT_TRUE(dialogs(QStringLiteral("\"x\""), caseSensitive, wholeWord).empty());
            EXPECT_TRUE(snippets(QStringLiteral("\"x\""), caseSensitive, wholeWord).empty());
        }
    }
    // A query of spaces and line breaks counts as no query and does not list everything.
    EXPECT_TRUE(dialogs(QStringLiteral("  \n ")).empty());
}

TEST_F(SearchQueriesTest, TheTaskScopeIsCleanedAndBoundWhateverItsSize)
{
    library.task(QStringLiteral("t1"), QStringLiteral("One"));
    library.task(QStringLiteral("t2"), QStringLiteral("Two"));
    library.prompt(QStringLiteral("d1"), QStringLiteral("t1"), QStringLiteral("shared words"));
    library.prompt(QStringLiteral("d2"), QStringLiteral("t2"), QStringLiteral("shared words"));

    // The scope is trimmed and its empty entries are dropped, so " t1 " and a null string come
    // down to t1 alone.
    EXPECT_EQ(keys(dialogs(QStringLiteral("shared"), false, false, QStringList{QStringLiteral(" t1 "), QString()})),
              QStringList{QStringLiteral("dialog:d1")});
    EXPECT_EQ(keys(regex(QStringLiteral("shared"), QStringList{QStringLiteral("t2 ")})),
              QStringList{QStringLiteral("dialog:d2")});
    // More ids than SQLite binds variables in one statement.
    QStringList many;
    for (int index = 0; index < 40'000; ++index) {
        many << QStringLiteral("missing-%1").arg(index);
    }
    // The only id that exists comes last of 40,001, so a scope that was cut short would lose the
    // hit.
    many << QStringLiteral("t2");
    EXPECT_EQ(keys(dialogs(QStringLiteral("shared"), true, false, many)), QStringList{QStringLiteral("dialog:d2")});
    EXPECT_EQ(keys(regex(QStringLiteral("shared"), many)), QStringList{QStringLiteral("dialog:d2")});
    // Without a task scope the project alone narrows the search, and no task belongs to p-other.
    EXPECT_EQ(keys(dialogs(QStringLiteral("shared"), false, false, std::nullopt, QStringLiteral("p-other"))),
              QStringList{});

    // An empty scope is answered without a statement: a closed database would fail one.
    runToCompletion(library.database.database().close());
    // A scope that is blank after cleaning matches no task, whereas std::nullopt sets no limit at
    // all. The two must not be confused, or an empty selection would search the whole library.
    EXPECT_TRUE(dialogs(QStringLiteral("shared"), false, false, QStringList{QStringLiteral(" ")}).empty());
    EXPECT_TRUE(regex(QStringLiteral("shared"), QStringList{}).empty());
}

TEST_F(SearchQueriesTest, CaseSensitiveSearchKeepsOnlyCandidatesThatMatchWithCase)
{
    library.task(QStringLiteral("t1"), QStringLiteral("Plan"));
    library.prompt(QStringLiteral("lower"), QStringLiteral("t1"), QStringLiteral("only foo here"));
    library.prompt(QStringLiteral("upper"), QStringLiteral("t1"), QStringLiteral("a Foo here"));
    library.task(QStringLiteral("t2"), QStringLiteral("Foo task"));
    // The body does not contain the word, so this prompt can be found only through its task's
    // title.
    library.prompt(QStringLiteral("titled"), QStringLiteral("t2"), QStringLiteral("nothing"));

    // Without case all three prompts would match; with case "only foo here" drops out and the body
    // hit and the title hit stay.
    const std::vector<DialogSearchResult> hits = dialogs(QStringLiteral("Foo"), true);
    ASSERT_EQ(keys(hits).size(), 2);
    EXPECT_TRUE(keys(hits).contains(QStringLiteral("dialog:upper")));
    EXPECT_TRUE(keys(hits).contains(QStringLiteral("dialog:titled")));
    // Previews in this mode carry no marks. A hit in the body shows the body, and a hit in the
    // task's title shows that title after "Task: ".
    for (const DialogSearchResult& hit : hits) {
        EXPECT_EQ(hit.preview, hit.dialogId == QStringLiteral("upper") ? QStringLiteral("a Foo here")
                                                                       : QStringLiteral("Task: Foo task"));
    }
    // In the text, a hyphen's two words must follow one another with case; the index only wants both.
    library.prompt(QStringLiteral("apart"), QStringLiteral("t1"), QStringLiteral("web and later app"));
    library.prompt(QStringLiteral("joined"), QStringLiteral("t1"), QStringLiteral("the web app"));
    // Without case the hyphen only separates two words, and both prompts contain web and app.
    EXPECT_EQ(keys(dialogs(QStringLiteral("web-app"))).size(), 2);
    // With case the two words must be neighbours: "the web app" passes, "web and later app" does
    // not.
    EXPECT_EQ(keys(dialogs(QStringLiteral("web-app"), true)), QStringList{QStringLiteral("dialog:joined")});
}

TEST_F(SearchQueriesTest, TaskStagesFollowThePromptHits)
{
    library.task(QStringLiteral("found"), QStringLiteral("Roadmap"));
    library.prompt(QStringLiteral("d1"), QStringLiteral("found"), QStringLiteral("roadmap review"));
    // Renamed behind the index's back: its prompt's row still holds the old title.
    library.task(QStringLiteral("renamed"), QStringLiteral("Old name"));
    library.prompt(QStringLiteral("d2"), QStringLiteral("renamed"), QStringLiteral("unrelated"));
    // Changes the table without a sync, so the index cannot find d2 by the new title and only the
    // search over the tasks themselves can.
    library.execute(QStringLiteral("UPDATE conversations SET title = 'Roadmap 2' WHERE id = 'renamed'"));
    // Has neither title nor prompts, so its notes are the only text that can match.
    library.task(QStringLiteral("empty"), std::nullopt, QStringLiteral("p1"), QStringLiteral("Check the roadmap"));

    const std::vector<DialogSearchResult> hits = dialogs(QStringLiteral("roadmap"));
    // The prompt hit comes first, then the task matched by title, then the one matched by notes.
    // The task named Roadmap matches too but is not listed on its own, because its prompt d1
    // already stands for it.
    EXPECT_EQ(keys(hits), (QStringList{QStringLiteral("dialog:d1"), QStringLiteral("conversation:renamed"),
                                       QStringLiteral("conversation:empty")}));
    EXPECT_EQ(hits[1].preview, QStringLiteral("Task: Roadmap 2"));
    EXPECT_EQ(hits[2].preview, QStringLiteral("Task notes: Check the roadmap"));
    EXPECT_EQ(hits[2].conversationTitle, QStringLiteral("Untitled task"));
    // A task hit belongs to no prompt, so its prompt id stays unset; code that reads hits has to
    // allow for that.
    EXPECT_FALSE(hits[2].dialogId);
    // Punctuation-only queries take the literal road and reach the same task stage.
    library.task(QStringLiteral("plus"), QStringLiteral("C++ notes"));
    EXPECT_EQ(keys(dialogs(QStringLiteral("++"))), QStringList{QStringLiteral("conversation:plus")});
}

// Task texts are read narrowed in SQL before they are matched; the narrowing must never lose a
// task the matcher accepts.
TEST_F(SearchQueriesTest, TaskTextsAreFoundWhateverTheirCase)
{
    struct Case {
        const char* name;
        QString title;
        QString query;
        bool caseSensitive;
        bool found;
    };
    // SQLite's built-in LIKE and lower() fold only ASCII letters by default, so a narrowing that
    // relied on them would drop the dotted I, the Kelvin sign and the accented capital before the
    // matcher saw them. The last two rows check the other side: text that the narrowing may let
    // through must still be refused by the matcher.
    const std::vector<Case> cases = {
        {"dotted capital I", QStringLiteral("Trip to \u0130stanbul"), QStringLiteral("istanbul"), false, true},
        {"Kelvin sign", QStringLiteral("\u212Aeyboard layout"), QStringLiteral("keyb"), false, true},
        {"capitals", QStringLiteral("QUARTERLY Report"), QStringLiteral("quarterly rep"), false, true},
        {"accents compared as written", QStringLiteral("Caf\u00E9 menu"), QStringLiteral("caf\u00C9"), false, true},
        {"case kept", QStringLiteral("Deploy notes"), QStringLiteral("Deploy"), true, true},
        {"case differs", QStringLiteral("Deploy notes"), QStringLiteral("deploy"), true, false},
        {"one word missing", QStringLiteral("Deploy notes"), QStringLiteral("deploy plan"), false, false},
    };
    for (const Case& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        // Each case gets its own library, because all of them reuse the id t1 and an earlier title
        // could otherwise answer a later query.
        testing::SearchFixtureLibrary fresh;
        fresh.task(QStringLiteral("t1"), scenario.title);
        // The task has no prompts, so a hit can only be the task itself, which does not need the
        // index preview step.
        const auto hits = runToCompletion(
            fresh.search.searchDialogs(scenario.query, scenario.caseSensitive, std::nullopt, std::nullopt, false, {}));
        EXPECT_EQ(keys(hits), scenario.found ? QStringList{QStringLiteral("conversation:t1")} : QStringList{});
    }
}

TEST_F(SearchQueriesTest, ArchivingATaskTakesItsPromptsOutOfTheResultsAtOnce)
{
    library.task(QStringLiteral("t1"), QStringLiteral("Launch"));
    library.prompt(QStringLiteral("d1"), QStringLiteral("t1"), QStringLiteral("countdown"));
    IdGenerator ids;
    // Works on the same database as the fixture, so its changes are seen by the searches below.
    ConversationRepository tasks(library.database.database(), ids, library.database.clock());

    runToCompletion(tasks.setArchived(QStringLiteral("t1"), true));
    // Counted right after archiving, with no sync by the test: the archiving itself must have
    // removed the rows. A search alone could not tell removed rows from rows that are merely
    // filtered out.
    EXPECT_EQ(library.database.scalar(QStringLiteral("SELECT COUNT(*) FROM dialog_fts")), 0);
    EXPECT_TRUE(dialogs(QStringLiteral("countdown")).empty());
    // Taking the task out of the archive has to write the rows again, also without a sync by the
    // test.
    runToCompletion(tasks.setArchived(QStringLiteral("t1"), false));
    EXPECT_EQ(keys(dialogs(QStringLiteral("countdown"))), QStringList{QStringLiteral("dialog:d1")});
}

// The ranking weighs where a word is found: a prompt's own text most, then its tags, its task's
// title and its project's name; a snippet's title above its text. A word in a short title would
// otherwise outrank the same word in a long prompt, which is the text the user searches.
TEST_F(SearchQueriesTest, FullTextHitsAreRankedByTheFieldTheyMatchIn)
{
    // Lengthens the texts around a match, since ranking by relevance favours a word in a short
    // field. Only the weight of the field can then put the long prompt first.
    const QString filler = QStringLiteral(" and then some more words that make this prompt a long one to read");
    library.task(QStringLiteral("t-body"), QStringLiteral("Weekly"));
    library.prompt(QStringLiteral("body"), QStringLiteral("t-body"), QStringLiteral("deploy") + filler + filler);
    // The strongest rival: a title that consists of nothing but the searched word.
    library.task(QStringLiteral("t-title"), QStringLiteral("deploy"));
    library.prompt(QStringLiteral("title"), QStringLiteral("t-title"), QStringLiteral("nothing to see") + filler);
    library.task(QStringLiteral("t-tag"), QStringLiteral("Monthly"));
    library.prompt(QStringLiteral("tagged"), QStringLiteral("t-tag"), QStringLiteral("unrelated") + filler + filler);
    library.tag(QStringLiteral("tagged"), QStringLiteral("g1"), QStringLiteral("deploy"));
    EXPECT_EQ(
        keys(dialogs(QStringLiteral("deploy"))),
        (QStringList{QStringLiteral("dialog:body"), QStringLiteral("dialog:tagged"), QStringLiteral("dialog:title")}));

    library.snippet(QStringLiteral("s-content"), QStringLiteral("Checklist"), QStringLiteral("release") + filler);
    // The title is lengthened like the other snippet's content, so it has to win by its weight and
    // not by being short.
    library.snippet(QStringLiteral("s-title"), QStringLiteral("release notes") + filler, QStringLiteral("text"));
    QStringList snippetIds;
    for (const SnippetSearchResult& hit : snippets(QStringLiteral("release"))) {
        snippetIds << hit.snippetId;
    }
    EXPECT_EQ(snippetIds, (QStringList{QStringLiteral("s-title"), QStringLiteral("s-content")}));
}

TEST_F(SearchQueriesTest, RegularExpressionsRankByFieldThenPositionThenNewest)
{
    library.task(QStringLiteral("t1"), QStringLiteral("Alpha task"));
    // The bodies of old and new are equal, so only their times, 100 and 200, can order them. The
    // next prompt is newer than both, but its match starts at position 5 instead of 0 and so ranks
    // below them.
    library.prompt(QStringLiteral("old"), QStringLiteral("t1"), QStringLiteral("alpha first"), 100);
    library.prompt(QStringLiteral("new"), QStringLiteral("t1"), QStringLiteral("alpha first"), 200);
    library.prompt(QStringLiteral("late"), QStringLiteral("t1"), QStringLiteral("then alpha"), 300);
    library.prompt(QStringLiteral("title"), QStringLiteral("t1"), QStringLiteral("nothing"), 400);
    library.task(QStringLiteral("t2"), QStringLiteral("Other"));
    // The newest prompt, yet it is found only by its tag and so comes after every body and title
    // hit. The blank lines around its text serve the preview checks further down.
    library.prompt(QStringLiteral("tagged"), QStringLiteral("t2"), QStringLiteral("  \n\nplain\n  "), 500);
    library.tag(QStringLiteral("tagged"), QStringLiteral("g1"), QStringLiteral("alphabet"));
    library.task(QStringLiteral("bare"), QStringLiteral("Alpha bare"));

    const std::vector<DialogSearchResult> hits = regex(QStringLiteral("alpha"));
    // All prompts of t1 would match by the title "Alpha task", but a prompt is ranked by its best
    // field, so only the one without alpha in its body falls back to the title. Tasks without a
    // prompt among the hits come last, which is why t1 is not listed and bare is.
    EXPECT_EQ(keys(hits), (QStringList{QStringLiteral("dialog:new"), QStringLiteral("dialog:old"),
                                       QStringLiteral("dialog:late"), QStringLiteral("dialog:title"),
                                       QStringLiteral("dialog:tagged"), QStringLiteral("conversation:bare")}));
    EXPECT_EQ(hits[3].preview, QStringLiteral("Task: Alpha task"));
    EXPECT_EQ(hits[4].preview, QStringLiteral("Tags: alphabet"));
    EXPECT_EQ(hits[5].preview, QStringLiteral("Task: Alpha bare"));

    // A pattern that only matches the empty string lists everything, bodies from their start.
    const std::vector<DialogSearchResult> all = regex(QStringLiteral("^"));
    // Five prompts and the one task that has none; t1 and t2 are covered by their prompts.
    EXPECT_EQ(all.size(), 6u);
    // Every body matches at position 0, so the newest prompt, with time 500, leads. Its preview
    // has lost the blank lines around the text.
    EXPECT_EQ(all.front().preview, QStringLiteral("plain"));

    // The tag search: every given tag, cleaned ids, the prompt's own line breaks kept.
    library.tag(QStringLiteral("old"), QStringLiteral("g1"), QStringLiteral("alphabet"));
    library.tag(QStringLiteral("tagged"), QStringLiteral("g2"), QStringLiteral("beta"));
    library.tag(QStringLiteral("tagged"), QStringLiteral("g3"), QStringLiteral("gamma"));
    // Trimmed, without the blank entry and the repeat, the ids are g1 and g2. The prompt named old
    // carries only g1 and is left out; the other carries both, and its extra tag g3 does no harm.
    const auto tagged = runToCompletion(library.search.searchDialogsByTagIds(
        {QStringLiteral(" g1"), QStringLiteral("g2 "), QStringLiteral("g1"), QString()}, std::nullopt));
    EXPECT_EQ(keys(tagged), QStringList{QStringLiteral("dialog:tagged")});
    // Only the outer spaces are removed here, while the regular expression search above also
    // dropped the line breaks.
    EXPECT_EQ(tagged.front().preview, QStringLiteral("\n\nplain\n"));
    // With one tag both prompts qualify, and the newer one comes first.
    EXPECT_EQ(keys(runToCompletion(library.search.searchDialogsByTagIds({QStringLiteral("g1")}, std::nullopt))),
              (QStringList{QStringLiteral("dialog:tagged"), QStringLiteral("dialog:old")}));
    // Ids that are blank after cleaning leave no tag to ask for, which finds nothing instead of
    // every prompt.
    EXPECT_TRUE(runToCompletion(library.search.searchDialogsByTagIds({QStringLiteral(" ")}, std::nullopt)).empty());
}

TEST_F(SearchQueriesTest, ASupersededScanStopsAtItsNextPage)
{
    library.task(QStringLiteral("t1"), QStringLiteral("Bulk"));
    // Inserts and indexes all 600 prompts in one write job instead of running a job for each.
    library.database.write<void>([](WriteContext& context) {
        for (int index = 0; index < 600; ++index) {
            const QString id = QStringLiteral("d%1").arg(index);
            context.connection().execute(QStringLiteral("INSERT INTO dialogs (id, conversation_id, draft_text, "
                                                        "created_at, updated_at) VALUES (?, 't1', 'bulk text', 0, 0)"),
                                         {id});
            SearchRepository::syncDialogIndex(context, id);
        }
    });
    // The shared counter holds the number of the current search, here 2. A search that carries 1
    // has been replaced and must stop; one that carries 2 may go on.
    const auto generation = std::make_shared<std::atomic<quint64>>(2);
    const SearchCancellation superseded(generation, 1);
    const SearchScope everything;
    const QRegularExpression expression = *SearchRegex::compile(QStringLiteral("bulk"), false);
    // The search runs on the connection inside the read job, and its exception has to pass through
    // the job to the caller. The returned 0 only gives the lambda a result type.
    EXPECT_THROW(library.database.read<int>([&](SqliteConnection& connection) {
        SearchRepository::searchDialogsByRegex(connection, expression, everything, superseded);
        return 0;
    }),
                 SearchSupersededError);
    EXPECT_THROW(library.database.read<int>([&](SqliteConnection& connection) {
        // The case-sensitive search is tried too, since it checks the text of its candidates one
        // after another and so needs the same way out.
        SearchRepository::searchDialogs(connection, QStringLiteral("Bulk"), true, everything, false, superseded);
        return 0;
    }),
                 SearchSupersededError);
    // The same scan with the current number returns every prompt, which shows that the exceptions
    // above come from the cancellation and not from the query.
    EXPECT_EQ(library.database.read<int>([&](SqliteConnection& connection) {
        return static_cast<int>(SearchRepository::searchDialogsByRegex(connection, expression, everything,
                                                                       SearchCancellation(generation, 2))
                                    .size());
    }),
              600);
}

// One way of searching snippets; the name appears in the trace of a failed check.
struct SnippetCapCase {
    const char* name;
    QString query;
    bool caseSensitive;
};

TEST_F(SearchQueriesTest, SnippetSearchStopsAtSixteenInEveryMode)
{
    for (int index = 0; index < 20; ++index) {
        // Every snippet has alpha in title and content and +++ in its title, so each mode has 20
        // matches to cut down to 16.
        library.snippet(QStringLiteral("s%1").arg(index), QStringLiteral("alpha +++ %1").arg(index),
                        QStringLiteral("alpha content"), index);
    }
    const std::vector<SnippetCapCase> cases = {{"ranked", QStringLiteral("alpha"), false},
                                               {"case-sensitive", QStringLiteral("alpha"), true},
                                               {"literal", QStringLiteral("+++"), false}};
    for (const SnippetCapCase& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        EXPECT_EQ(snippets(scenario.query, scenario.caseSensitive).size(), 16u);
    }
    // The same word with a capital matches no snippet once case counts, so the cap does not let
    // unchecked candidates through.
    EXPECT_TRUE(snippets(QStringLiteral("Alpha"), true).empty());
}

TEST_F(SearchQueriesTest, SnippetPreviewsSayWhereTheQueryWasFound)
{
    library.snippet(QStringLiteral("titled"), QStringLiteral("a+++b"), QStringLiteral("body"), 3);
    library.snippet(QStringLiteral("inside"), QStringLiteral("Plain"), QStringLiteral("x +++ y"), 2);
    library.snippet(QStringLiteral("note"), QStringLiteral("Note"), QStringLiteral("unrelated words"), 1);
    library.snippet(QStringLiteral("lower"), QStringLiteral("lower"), QStringLiteral("a note"), 0);

    const std::vector<SnippetSearchResult> literal = snippets(QStringLiteral("+++"));
    // Asserted before indexing, as the checks below would read past the end of a shorter list.
    ASSERT_EQ(literal.size(), 2u);
    // A literal match in the title is shown as the title after "Title: "; a match in the content
    // shows the content.
    EXPECT_EQ(literal[0].preview, QStringLiteral("Title: a+++b"));
    EXPECT_EQ(literal[1].preview, QStringLiteral("x +++ y"));

    const std::vector<SnippetSearchResult> cased = snippets(QStringLiteral("Note"), true);
    // The snippet whose content is "a note" matches only without case and must be dropped.
    ASSERT_EQ(cased.size(), 1u);
    EXPECT_EQ(cased[0].snippetId, QStringLiteral("note"));
    // Found in the title by the case-sensitive search, the hit shows that title bare, without the
    // prefix that the literal search puts before it.
    EXPECT_EQ(cased[0].preview, QStringLiteral("Note"));

    // Found through its title, a ranked hit shows the start of its content without marks.
    const std::vector<SnippetSearchResult> ranked = snippets(QStringLiteral("plain"));
    ASSERT_EQ(ranked.size(), 1u);
    EXPECT_EQ(ranked[0].preview, QStringLiteral("x +++ y"));
}

} // namespace
} // namespace quillory
