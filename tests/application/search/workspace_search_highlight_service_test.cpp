/*
 * Checks which character ranges of a shown text are highlighted for the current workspace search,
 * and when listeners are told to ask again. Canned rows and a manual clock replace the index and
 * real time: a test sets a query, advances past the debounce, runs the query to its end, then asks
 * for the matches of an entry id together with the text on screen. Ranges are half-open, so {3, 9}
 * in "we deploy today" covers "deploy". The third value is true once an edit has changed the
 * matched text itself. Until the search settles the answer is empty, so setting, settling and
 * asking must come in that order.
 */
#include "application/search/workspace_search_highlight_service.h"

#include "application/search/search_result_preview_window.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/services/search/workspace_search_service.h"
#include "canned_search_queries.h"
#include "core/utils/async_gate.h"
#include "support/manual_timer_factory.h"
#include "support/run_to_completion.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;
using Matches = std::vector<WorkspaceSearchHighlightEntryMatch>;
using testing::CannedSearchQueries;

// The title, notes and dialog text each hold "deploy" once, at offsets 0, 7 and 3, so a test can
// tell by the range which text was matched. Only the task id and the composer vary between scopes.
WorkspaceSearchHighlightWorkspaceScope paneScope(const QString& taskId, const QString& composer = "deploy it",
                                                 bool includesComposer = true)
{
    return {taskId, "deploy plan", "notes: deploy", {{"d1", "we deploy today"}}, composer, includesComposer};
}

// Members are built in the order they are declared, and the later ones take references or pointers
// to the earlier ones: timers need the clock, the search needs queries and timers, the highlights
// need both services. Destruction runs the other way, so the spy goes before the object it
// watches. Reordering them would hand out members that are not yet constructed.
class WorkspaceSearchHighlightServiceTest : public ::testing::Test {
protected:
    WorkspaceSearchHighlightServiceTest()
    {
        // The first row has a dialog id and is addressed as "dialog:d1"; the second has none, so
        // its entry ids use "conversation:c2". The second preview also carries no marks, which
        // covers matching by query text.
        queries.dialogs = {{"d1", "c1", "deploy plan", "OPEN", "Work", "we <mark>deploy</mark> today"},
                           {std::nullopt, "c2", "Release", "OPEN", "Work", "Task notes: deploy first"}};
        queries.snippets = {{"s1", "Deploy steps", "run the <mark>deploy</mark>"}};
    }

    void search(const QString& text)
    {
        search_.setQueryText(text);
        settle();
    }

    // The manual clock stands still until it is advanced, so the debounce has to be stepped over
    // first; waiting for idle before that would not cover the query still held back by the timer.
    void settle()
    {
        timers.advance(WorkspaceSearchService::kDebounceMs);
        runToCompletion(search_.waitUntilIdle());
    }

    testing::ManualClock clock;
    testing::ManualTimerFactory timers{clock};
    CannedSearchQueries queries;
    WorkspaceSearchService search_{queries, timers};
    WorkspaceQuickSearchService quickSearch;
    WorkspaceSearchHighlightService highlights{&search_, &quickSearch};
    QSignalSpy changed{&highlights, &WorkspaceSearchHighlightService::changed};
};

TEST_F(WorkspaceSearchHighlightServiceTest, ResultTextsAreHighlightedOnceTheSearchSettles)
{
    // No query has been set yet, so even a text containing the later search word yields nothing.
    EXPECT_TRUE(highlights.entryMatches("workspace-search-dialog-title:dialog:d1", QString("deploy plan")).empty());
    search("deploy");
    ASSERT_TRUE(highlights.isSettled());

    struct Case {
        QString entryId;
        QString text;
        Matches expected;
    };
    const std::vector<Case> cases = {
        {"workspace-search-dialog-title:dialog:d1", "deploy plan", {{0, 6, false}}},
        // Marked words exactly, in the preview without its marks.
        {"workspace-search-dialog-preview:dialog:d1", "we deploy today", {{3, 9, false}}},
        // A preview without marks is matched like any text.
        {"workspace-search-dialog-preview:conversation:c2", "Task notes: deploy first", {{12, 18, false}}},
        {"workspace-search-dialog-title:conversation:c2", "Release", {}},
        {"workspace-search-snippet-title:snippet:s1", "Deploy steps", {{0, 6, false}}},
        {"workspace-search-snippet-preview:snippet:s1", "run the deploy", {{8, 14, false}}},
        // Unknown entries and changed texts are matched as asked.
        {"conversation-card-title:c9", "to deploy", {{3, 9, false}}},
        {"workspace-search-dialog-title:dialog:d1", "deploy deploy", {{0, 6, false}, {7, 13, false}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(highlights.entryMatches(c.entryId, c.text), c.expected) << c.entryId.toStdString();
    }
}

TEST_F(WorkspaceSearchHighlightServiceTest, APreviewReadFromTheIndexIsHighlightedWhereTheIndexMarkedIt)
{
    // The index marked the whole word, where matching the query would find only its start.
    queries.dialogs = {{.dialogId = "d1",
                        .conversationId = "c1",
                        .conversationTitle = "deploy plan",
                        .status = "OPEN",
                        .projectName = "Work",
                        .indexRow = 7}};
    // The preview is filed under row 7, the indexRow of the hit above, which itself carries no
    // preview text. That link is how the window finds the marked text later.
    queries.indexPreviews = {{7, "we <mark>deploying</mark> today"}};
    SearchResultPreviewWindow previews(search_);
    highlights.setResultPreviews(&previews);
    search("deploy");
    previews.setResults(search_.sharedDialogResults());
    const QString entryId = "workspace-search-dialog-preview:dialog:d1";
    // Not read yet: the text the tile shows is matched as it is.
    EXPECT_EQ(highlights.entryMatches(entryId, QStringLiteral("we deploying today")), (Matches{{3, 9, false}}));

    // The spy must exist before the preview is requested, or a signal sent during the request
    // would be missed.
    QSignalSpy loaded(&previews, &SearchResultPreviewWindow::loaded);
    previews.want({0});
    // QSignalSpy::wait counts only signals that arrive after it is called. If loading has already
    // finished, waiting would run the full five seconds and fail, hence the check first.
    if (loaded.isEmpty()) {
        ASSERT_TRUE(loaded.wait(5000));
    }
    EXPECT_EQ(previews.markedPreview(0), "we <mark>deploying</mark> today");
    // The same text now gives 3 to 12 instead of 3 to 9: the range comes from the marks around
    // "deploying", 9 characters from offset 3, and no longer from the 6 characters of the query.
    EXPECT_EQ(highlights.entryMatches(entryId, QStringLiteral("we deploying today")), (Matches{{3, 12, false}}));
    // A text the preview no longer is gets matched afresh.
    EXPECT_EQ(highlights.entryMatches(entryId, QStringLiteral("deploy")), (Matches{{0, 6, false}}));
    // The window is a local of this test and is destroyed before the fixture's highlights, so the
    // pointer is taken back while it is still valid.
    highlights.setResultPreviews(nullptr);
}

// Scrolling through a search of many thousands of hits keeps the entries of the tiles drawn last,
// as many as the preview window keeps previews for, not an entry for every tile ever drawn.
TEST_F(WorkspaceSearchHighlightServiceTest, TheHitsEntriesStayBoundedAsTheListIsScrolled)
{
    search("deploy");
    const int bound = 2 * SearchResultPreviewWindow::kCapacity;
    // Draws twice as many distinct hits as may be held, so a service that never dropped entries
    // would exceed the bound in the second half of the loop. The count is checked after each draw,
    // since a check at the end alone would miss a temporary overshoot.
    for (int hit = 0; hit < 2 * bound; ++hit) {
        const QString entryId =
            WorkspaceSearchHighlightService::dialogResultTitleEntryId(QStringLiteral("dialog:d%1").arg(hit));
        ASSERT_EQ(highlights.entryMatches(entryId, QString("deploy plan")), (Matches{{0, 6, false}})) << hit;
        ASSERT_LE(highlights.heldHitEntryCount(), bound) << hit;
    }
    // The lower limit, one full preview window, rules out meeting the bound by throwing every
    // entry away.
    EXPECT_GE(highlights.heldHitEntryCount(), bound / 2);
}

TEST_F(WorkspaceSearchHighlightServiceTest, ANewQueryClearsAtOnceAndTheNewResultsBringThemBack)
{
    search("deploy");
    changed.clear();
    // The clock is not advanced here, so the signal and the empty answer below come from the text
    // change itself, before the new query has run.
    search_.setQueryText("deploy plan");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(highlights.entryMatches("workspace-search-dialog-title:dialog:d1", QString("deploy plan")).empty());

    settle();
    // The words of the query match separately: "deploy" at 0 to 6 and "plan" at 7 to 11, with the
    // space between them left out.
    EXPECT_EQ(highlights.entryMatches("workspace-search-dialog-title:dialog:d1", QString("deploy plan")),
              (Matches{{0, 6, false}, {7, 11, false}}));

    // Another project is another query, even with the same text.
    search_.setProjectFilter(QString("p2"));
    EXPECT_FALSE(highlights.isSettled());
    settle();
    EXPECT_TRUE(highlights.isSettled());
}

TEST_F(WorkspaceSearchHighlightServiceTest, NothingWhileTheSearchRunsOrFailed)
{
    // A closed gate keeps the query pending after the debounce has fired, which makes the running
    // state observable. Opening it lets the same search finish.
    queries.hold = AsyncGate::create();
    search_.setQueryText("deploy");
    timers.advance(WorkspaceSearchService::kDebounceMs);
    ASSERT_TRUE(search_.isSearching());
    EXPECT_FALSE(highlights.isSettled());
    EXPECT_TRUE(highlights.entryMatches("conversation-card-title:c9", QString("deploy")).empty());
    queries.hold->open();
    runToCompletion(search_.waitUntilIdle());
    EXPECT_TRUE(highlights.isSettled());

    // Without removing the gate, the next search would still be tied to the one opened above. The
    // lone parenthesis is an invalid regular expression, so this search ends with an error text,
    // and a failed search does not count as settled even though it is idle.
    queries.hold.reset();
    search_.setQueryText("(");
    search_.toggleRegexMode();
    settle();
    ASSERT_TRUE(search_.errorText());
    EXPECT_FALSE(highlights.isSettled());
}

TEST_F(WorkspaceSearchHighlightServiceTest, StepsAsideWhileQuickSearchIsVisible)
{
    search("deploy");
    quickSearch.open();
    EXPECT_TRUE(highlights.entryMatches("workspace-search-dialog-title:dialog:d1", QString("deploy plan")).empty());
    // Cleared after opening, so the count below belongs to closing alone. Closing must signal once
    // because the search itself has not changed, and nothing else would tell views to ask again.
    changed.clear();
    quickSearch.close();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(highlights.entryMatches("workspace-search-dialog-title:dialog:d1", QString("deploy plan")),
              (Matches{{0, 6, false}}));
}

TEST_F(WorkspaceSearchHighlightServiceTest, ThePaneTextsFollowTheTaskButNotTheComposerReports)
{
    highlights.updateWorkspaceScope(paneScope("c1"));
    search("deploy");
    EXPECT_EQ(highlights.entryMatches("workspace-search-conversation-notes:c1", QString("notes: deploy")),
              (Matches{{7, 13, false}}));
    EXPECT_EQ(highlights.entryMatches("dialog-text:d1", QString("we deploy today")), (Matches{{3, 9, false}}));

    // Neither a new composer text nor hiding the composer signals a change, as both scopes differ
    // from the current one in the composer only. Moving to task c2 does signal.
    changed.clear();
    highlights.updateWorkspaceScope(paneScope("c1", "deploy it now"));
    highlights.updateWorkspaceScope(paneScope("c1", "deploy it now", false));
    EXPECT_EQ(changed.count(), 0);

    highlights.updateWorkspaceScope(paneScope("c2"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(highlights.entryMatches("conversation-title:c2", QString("deploy plan")), (Matches{{0, 6, false}}));

    highlights.clearWorkspaceScope();
    // Still the one signal from the move to c2: the spy was not cleared in between, so clearing
    // the scope adds none.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(highlights.workspaceScope(), WorkspaceSearchHighlightWorkspaceScope{});
}

// The pane's scope is replaced at every autosave of a long prompt (its row read anew); the scope
// it replaces is let go off this thread, and the new one's texts are the ones highlighted.
TEST_F(WorkspaceSearchHighlightServiceTest, AReplacedScopeOfALongPromptIsHighlightedAsItNowStands)
{
    const QString filler(600'000, QLatin1Char('x'));
    WorkspaceSearchHighlightWorkspaceScope first = paneScope("c1");
    first.dialogs = {{"d1", filler + " deploy"}};
    // Confirms that the filler is long enough to count as mapped text; with a shorter one the
    // checks below would prove nothing.
    ASSERT_TRUE(first.holdsMappedTextApartFrom({}));
    // A composer edit's scope shares the long text, which letting the old scope go cannot free;
    // the same text read anew is a block of its own.
    EXPECT_FALSE(first.holdsMappedTextApartFrom(first.copyWithComposer(EditedText(QString("x")), true)));
    WorkspaceSearchHighlightWorkspaceScope readAnew = first;
    // Building the string from a pointer and a length makes a deep copy. Plain assignment would
    // share the block through QString's implicit sharing, and the two scopes would not be apart.
    readAnew.dialogs[0].text = QString(first.dialogs[0].text.constData(), first.dialogs[0].text.size());
    EXPECT_TRUE(first.holdsMappedTextApartFrom(readAnew));
    highlights.updateWorkspaceScope(first);
    search("deploy");
    const int end = int(filler.size());
    EXPECT_EQ(highlights.entryMatches("dialog-text:d1", first.dialogs[0].text), (Matches{{end + 1, end + 7, false}}));

    WorkspaceSearchHighlightWorkspaceScope second = first;
    second.dialogs = {{"d1", "deploy " + filler}};
    // Drops the test's own reference to the first long text, so the test does not keep that block
    // alive while the scope is replaced.
    first = {};
    changed.clear();
    highlights.updateWorkspaceScope(second);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(highlights.workspaceScope(), second);
    EXPECT_EQ(highlights.entryMatches("dialog-text:d1", second.dialogs[0].text), (Matches{{0, 6, false}}));
    EXPECT_EQ(highlights.entryMatches("conversation-title:c1", QString("deploy plan")), (Matches{{0, 6, false}}));
}

TEST_F(WorkspaceSearchHighlightServiceTest, ComposerEditsCarryTheHighlightsThroughTheEdit)
{
    highlights.updateWorkspaceScope(paneScope("c1", "deploy and deploy"));
    search("deploy");
    const QString composer = "composer:c1";

    changed.clear();
    // The X lands inside the first match, which grows from 0-6 to 0-7 and is flagged as modified.
    // The second match lies behind the edit and only shifts by one, from 11-17 to 12-18.
    highlights.trackComposerTextEdit(QString("depXloy and deploy"), "c1");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(highlights.entryMatches(composer, QString("depXloy and deploy")),
              (Matches{{0, 7, true}, {12, 18, false}}));

    // Typing right after a modified match grows it; deleting a match drops its highlight.
    highlights.trackComposerTextEdit(QString("depXloyY and deploy"), "c1");
    highlights.trackComposerTextEdit(QString("depXloyY and "), "c1");
    EXPECT_EQ(highlights.entryMatches(composer, QString("depXloyY and ")), (Matches{{0, 8, true}}));

    // Another task's composer is not followed.
    highlights.trackComposerTextEdit(QString("x"), "c2");
    EXPECT_EQ(highlights.entryMatches(composer, QString("depXloyY and ")), (Matches{{0, 8, true}}));

    // Loading a dialog replaces the composer text as a whole, so the matches start over: the
    // modified range 0-8 is gone and "deploy" is found anew, unflagged.
    highlights.appendComposerHighlightsForLoadedDialog("deploy again", "c1", true);
    EXPECT_EQ(highlights.entryMatches(composer, QString("deploy again")), (Matches{{0, 6, false}}));
}

TEST(WorkspaceSearchHighlightWorkspaceScopeTest, OnlyTheComposerDiffering)
{
    // The composer text "a" is repeated in the cases below where it is not the thing being varied,
    // so each case differs from the base in one respect.
    const WorkspaceSearchHighlightWorkspaceScope base = paneScope("c1", "a");
    struct Case {
        const char* name;
        WorkspaceSearchHighlightWorkspaceScope other;
        bool showsSame;
        bool onlyComposer;
    };
    WorkspaceSearchHighlightWorkspaceScope notes = base;
    notes.taskNotes = "other";
    // Equal scopes show the same but do not differ only by the composer, since that needs an
    // actual difference. A changed note or task makes both answers false.
    const std::vector<Case> cases = {
        {"equal", base, true, false},
        {"composer text", base.copyWithComposer(QString("b"), true), false, true},
        {"composer hidden", base.copyWithComposer(QString("a"), false), false, true},
        {"notes", notes, false, false},
        {"task", paneScope("c2", "a"), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base.showsSameAs(c.other), c.showsSame) << c.name;
        EXPECT_EQ(base.differsOnlyByComposerFrom(c.other), c.onlyComposer) << c.name;
    }
    // The text of a hidden composer is not shown, so "x" and "y" count as the same as long as both
    // are hidden.
    EXPECT_TRUE(base.copyWithComposer(QString("x"), false).showsSameAs(base.copyWithComposer(QString("y"), false)));
}

} // namespace
} // namespace quillory
