/*
 * Exercises the service behind find-in-view, which searches the texts currently on screen. Views
 * report their texts as scopes for the sidebar, the notepad bar and the open task; the service
 * walks them in screen order and builds one numbered list of matches, with one of them active.
 * Stepping moves the active index, while a change of query, mode or scope may rebuild the list.
 * Typing in the composer is handled apart: existing ranges are shifted or marked instead of
 * searched again. While hidden, the service stores what it is told and computes on opening.
 */
#include "application/search/workspace_quick_search_service.h"

#include "core/utils/text_query_matcher.h"

#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Target = WorkspaceQuickSearchTarget;

// The real matcher behind a seam that counts the texts it was asked to search.
struct CountingMatcher {
    // The list is held by a shared pointer because the matcher is handed to the service: the copy
    // inside the service and the fixture must append to and read the same list.
    std::shared_ptr<QStringList> searched = std::make_shared<QStringList>();

    WorkspaceQuickSearchService::Matcher matcher() const
    {
        // The pointer is captured by value, so the function does not depend on this struct staying
        // in place.
        return [searched = searched](const QString& text, const TextQueryMatchOptions& options, const QString& query) {
            searched->append(text);
            return TextQueryMatcher::findMatches(text, options, query);
        };
    }
};

// By default the composer is empty but counts as shown, so a test has to pass false to leave it
// out of the search.
WorkspaceQuickSearchWorkspaceScope taskScope(const QString& id, const QString& title,
                                             std::vector<WorkspaceQuickSearchDialogScope> dialogs,
                                             const QString& composer = QString(), bool includesComposer = true)
{
    return {id, title, std::move(dialogs), composer, includesComposer};
}

WorkspaceQuickSearchSidebarScope cards(std::vector<WorkspaceQuickSearchConversationCardScope> cards)
{
    return {std::move(cards), {}};
}

class WorkspaceQuickSearchServiceTest : public ::testing::Test {
protected:
    // The service takes its matcher from the counter and the spy connects to the service, so these
    // three have to be declared in this order.
    CountingMatcher counting;
    WorkspaceQuickSearchService service{counting.matcher()};
    QSignalSpy changed{&service, &WorkspaceQuickSearchService::changed};

    void openWith(const QString& query)
    {
        // Opening and typing may themselves emit changes, so tests that count signals clear the
        // spy after this call.
        service.open();
        service.setQueryText(query);
    }

    std::vector<QString> keys() const
    {
        std::vector<QString> result;
        for (const WorkspaceQuickSearchMatch& match : service.matches()) {
            // A key joins the kind of text, its id, and the start and end of the range, with the
            // end exclusive: "dialog-text:d1:12:18" covers the six letters of "deploy" from offset
            // 12.
            result.push_back(match.stableKey());
        }
        return result;
    }
};

TEST_F(WorkspaceQuickSearchServiceTest, EnterStepsThroughThreeMatchesWithWrapAroundBothWays)
{
    // The title gives one match and the prompt two. "deploy now, " is 12 characters long, which
    // puts the last match at 12 to 18.
    service.updateWorkspaceScope(taskScope("c1", "deploy", {{"d1", "deploy now, deploy later"}}));
    openWith("deploy");
    ASSERT_EQ(service.matches().size(), 3U);

    QStringList forward{service.statusText()};
    // Three steps over three matches end where they began, so the list of texts starts and ends
    // with "1 of 3".
    for (int step = 0; step < 3; ++step) {
        service.nextMatch();
        forward.append(service.statusText());
    }
    EXPECT_EQ(forward, QStringList({"1 of 3", "2 of 3", "3 of 3", "1 of 3"}));

    service.previousMatch();
    EXPECT_EQ(service.statusText(), "3 of 3");
    ASSERT_TRUE(service.currentMatch());
    EXPECT_EQ(service.currentMatch()->stableKey(), "dialog-text:d1:12:18");
}

TEST_F(WorkspaceQuickSearchServiceTest, StatusTextForEachState)
{
    service.updateWorkspaceScope(taskScope("c1", "alpha", {}));
    service.open();
    EXPECT_EQ(service.statusText(), "Type to search");
    // A query of blanks counts as no query, so it asks for input instead of reporting that nothing
    // matched.
    service.setQueryText("   ");
    EXPECT_EQ(service.statusText(), "Type to search");
    service.setQueryText("zeta");
    EXPECT_EQ(service.statusText(), "No matches");
}

TEST_F(WorkspaceQuickSearchServiceTest, AnInvalidRegularExpressionRecordsTheErrorAndStopsStepping)
{
    service.updateWorkspaceScope(taskScope("c1", "(a) and (b)", {{"d1", "(c)"}}));
    openWith("(");
    // Read as plain text, the bracket occurs twice in the title and once in the prompt.
    ASSERT_EQ(service.matches().size(), 3U);
    // Clearing the record here means that it holds just the texts searched after the switch to
    // regex mode.
    counting.searched->clear();

    service.toggleRegexMode();
    EXPECT_EQ(service.errorText(), std::optional<QString>("Invalid regular expression"));
    EXPECT_EQ(service.statusText(), "Invalid regular expression");
    EXPECT_TRUE(service.matches().empty());
    EXPECT_FALSE(service.currentMatch());
    EXPECT_TRUE(service.entryMatches("conversation-title:c1").empty());
    // The walk stops at the first failing text: the prompt is never searched.
    EXPECT_FALSE(counting.searched->contains("(c)"));

    // With an empty list, stepping must neither emit a signal nor move the index, which would
    // otherwise point at a match that does not exist.
    changed.clear();
    service.nextMatch();
    service.previousMatch();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(service.activeMatchListIndex(), 0);

    // The escaped bracket is a valid expression, so the error goes away and the same three matches
    // return without leaving regex mode.
    service.setQueryText("\\(");
    EXPECT_FALSE(service.errorText());
    EXPECT_EQ(service.matches().size(), 3U);
}

TEST_F(WorkspaceQuickSearchServiceTest, ClearingTheQuerySwitchesEveryModeOff)
{
    service.updateWorkspaceScope(taskScope("c1", "alpha", {}));
    openWith("alpha");
    service.toggleCaseSensitiveMode();
    service.toggleRegexMode();
    ASSERT_TRUE(service.isCaseSensitive() && service.isRegexMode());

    // Blanks are enough to count as clearing. The modes are reset along with the query, so the
    // next search starts as a plain one.
    service.setQueryText("  ");
    EXPECT_FALSE(service.isCaseSensitive());
    EXPECT_FALSE(service.isRegexMode());
    EXPECT_TRUE(service.matches().empty());

    // Without a query the toggles do nothing.
    service.toggleCaseSensitiveMode();
    EXPECT_FALSE(service.isCaseSensitive());
}

TEST_F(WorkspaceQuickSearchServiceTest, RegexModeTurnsWholeWordOffAndLocksIt)
{
    service.updateWorkspaceScope(taskScope("c1", "cat concat", {}));
    openWith("cat");
    service.toggleWholeWordMode();
    // Whole-word mode skips the "cat" inside "concat" and leaves one match. Regex mode drops that
    // restriction, so the count below is 2.
    ASSERT_TRUE(service.isWholeWord());
    EXPECT_EQ(service.matches().size(), 1U);

    service.toggleRegexMode();
    EXPECT_FALSE(service.isWholeWord());
    service.toggleWholeWordMode();
    EXPECT_FALSE(service.isWholeWord());
    EXPECT_EQ(service.matches().size(), 2U);

    // Leaving regex mode does not bring back the whole-word setting that was on before it.
    service.toggleRegexMode();
    EXPECT_FALSE(service.isWholeWord());
}

TEST_F(WorkspaceQuickSearchServiceTest, MatchesFollowTheScreenOrderWithTheirTargetsAndIds)
{
    // Each scope gets its own texts with an "x" at the start, so the order of the keys shows the
    // order in which the scopes are walked: sidebar, notepad bar, then the open task with its
    // title, prompts and composer.
    service.updateSidebarScope({{{"c1", "x card", "x preview"}},
                                {{"workspace-search-snippet-title:snippet:s1", "workspace-search-snippet:snippet:s1",
                                  "x snippet", std::nullopt, Target::conversationCardTitle}}});
    service.updateNotepadBarScope({{{"p1", true, "x project"}, {"c2", false, "x tab"}}});
    // The prompt is matched as a collapsed prompt shows it; its range is kept in the source text.
    service.updateWorkspaceScope(taskScope("c1", "x title", {{"d1", "  a\r\n\r\n  x"}}, "x composer"));
    openWith("a x");

    // The blank lines and spaces collapse to one space, so "a x" matches. In the source, the "a"
    // is at offset 2 and the "x" at 9, which gives the range 2 to 10: eight source characters for
    // a query of three.
    EXPECT_EQ(keys(), std::vector<QString>{"dialog-text:d1:2:10"});

    service.setQueryText("x");
    EXPECT_EQ(keys(), (std::vector<QString>{
                          "conversation-card-title:c1:0:1",
                          "conversation-card-preview:c1:0:1",
                          "workspace-search-snippet-title:snippet:s1:0:1",
                          "notepad-project-name:p1:0:1",
                          "notepad-task-title:c2:0:1",
                          "conversation-title:c1:0:1",
                          "dialog-text:d1:9:10",
                          "composer:c1:0:1",
                      }));
    const std::vector<WorkspaceQuickSearchMatch>& matches = service.matches();
    // A search result entry carries its own id for scrolling to it, and a snippet has no task to
    // name. The notepad entry flagged as a project has none either, while the tab entry yields c2.
    EXPECT_EQ(matches[2].sidebarResultRevealId, std::optional<QString>("workspace-search-snippet:snippet:s1"));
    EXPECT_EQ(matches[2].conversationId, std::nullopt);
    EXPECT_EQ(matches[3].target, Target::notepadProjectName);
    EXPECT_EQ(matches[3].conversationId, std::nullopt);
    EXPECT_EQ(matches[4].conversationId, std::optional<QString>("c2"));
    EXPECT_EQ(matches[6].target, Target::dialogText);
    EXPECT_EQ(matches[6].dialogId, std::optional<QString>("d1"));
    EXPECT_EQ(matches[7].target, Target::composerText);
    for (std::size_t i = 0; i < matches.size(); ++i) {
        // The index stored in a match must equal its place in the list, since per-entry highlights
        // refer to matches by that number.
        EXPECT_EQ(matches[i].globalIndex, int(i));
    }

    // A hidden composer is not searched.
    service.updateWorkspaceScope(taskScope("c3", "x title", {}, "x composer", false));
    EXPECT_EQ(keys().back(), "conversation-title:c3:0:1");
}

TEST_F(WorkspaceQuickSearchServiceTest, ARecomputeKeepsTheActiveMatchByItsPlaceInItsText)
{
    // The matches are the card, the task title and the prompt, so two steps lead from index 0 to
    // the prompt at index 2.
    service.updateSidebarScope(cards({{"c1", "note", ""}}));
    service.updateWorkspaceScope(taskScope("c2", "note", {{"d1", "a note"}}));
    openWith("note");
    service.nextMatch();
    service.nextMatch();
    ASSERT_EQ(service.currentMatch()->stableKey(), "dialog-text:d1:2:6");

    // Matches before it come and go; it stays the one the user is on.
    service.updateSidebarScope(cards({{"c1", "note note", "note"}}));
    EXPECT_EQ(service.currentMatch()->stableKey(), "dialog-text:d1:2:6");
    // The card now gives two title matches and one preview match, and the task title one more.
    // Four matches come before the prompt, so the index moves from 2 to 4 while the match stays
    // the same.
    EXPECT_EQ(service.activeMatchListIndex(), 4);

    // Gone: the first match becomes active.
    service.updateWorkspaceScope(taskScope("c3", "nothing", {}));
    // "nothing" does not contain "note", so the active prompt match has no successor. The sidebar
    // still has matches, and the index falls back to the first of them.
    EXPECT_EQ(service.activeMatchListIndex(), 0);
}

TEST_F(WorkspaceQuickSearchServiceTest, EditsOfTheOpenTaskDoNotRecomputeButAnotherTaskDoes)
{
    // Card c1 belongs to the open task, so its text changes while the user edits that task; c2
    // stands for an unrelated card.
    service.updateSidebarScope(cards({{"c1", "plan", "plan"}, {"c2", "plan", ""}}));
    service.updateWorkspaceScope(taskScope("c1", "plan", {{"d1", "plan"}}));
    openWith("plan");
    const std::vector<QString> before = keys();
    changed.clear();

    // Both reports change just the open task and its card. Rebuilding on such edits would change
    // the match list while the user is writing, so the keys and the signal count must stay as they
    // were.
    service.updateWorkspaceScope(taskScope("c1", "plan plan", {{"d1", "plan"}, {"d2", "plan"}}));
    service.updateSidebarScope(cards({{"c1", "plan plan", "plan plan"}, {"c2", "plan", ""}}));
    EXPECT_EQ(keys(), before);
    EXPECT_EQ(changed.count(), 0);

    // Another card changed: a real change of what is shown.
    service.updateSidebarScope(cards({{"c1", "plan plan", "plan plan"}, {"c2", "plan", "plan"}}));
    // The rebuild also picks up the edits held back before: four matches in card c1, two in c2,
    // two in the task title and one in each of the two prompts make 10.
    EXPECT_EQ(keys().size(), 10U);

    // Switching tasks rebuilds at once. The new title has no match and there are no prompts, so
    // the last match is the preview of card c2.
    service.updateWorkspaceScope(taskScope("c2", "other", {}));
    EXPECT_EQ(keys().back(), "conversation-card-preview:c2:0:4");
}

TEST_F(WorkspaceQuickSearchServiceTest, ARealChangeSearchesOnlyTheTextsThatChanged)
{
    std::vector<WorkspaceQuickSearchDialogScope> prompts;
    for (int i = 0; i < 50; ++i) {
        prompts.push_back({QString("d%1").arg(i), QString("prompt %1 with a word").arg(i)});
    }
    service.updateSidebarScope(cards({{"c1", "word", "first"}, {"c2", "second", "word"}}));
    service.updateWorkspaceScope(taskScope("c1", "task", prompts, "composer word"));
    openWith("word");
    // One match each comes from the title of c1 and the preview of c2, fifty from the prompts and
    // one from the composer. The task title has none.
    ASSERT_EQ(service.matches().size(), 2U + 50U + 1U);
    counting.searched->clear();

    // The changed card is not that of the open task, so this triggers a rebuild. Results for
    // unchanged texts are reused, and the matcher sees one text out of 56.
    service.updateSidebarScope(cards({{"c1", "word", "first"}, {"c2", "second", "word word"}}));
    EXPECT_EQ(*counting.searched, QStringList{"word word"});
    EXPECT_EQ(service.matches().size(), 2U + 1U + 50U + 1U);

    // Another query searches every text again.
    counting.searched->clear();
    service.setQueryText("prompt");
    // Stored results belong to one query, so a new query needs the matcher for both texts of two
    // cards, the task title, 50 prompts and the composer: 4 + 1 + 50 + 1 = 56.
    EXPECT_EQ(counting.searched->size(), 2 * 2 + 1 + 50 + 1);
}

TEST_F(WorkspaceQuickSearchServiceTest, TypingInTheComposerMovesItsMatchesWithoutSearchingAgain)
{
    std::vector<WorkspaceQuickSearchDialogScope> prompts;
    for (int i = 0; i < 20; ++i) {
        prompts.push_back({QString("d%1").arg(i), QString("cat %1").arg(i).repeated(50)});
    }
    // The composer matches are at 10 to 13 and 18 to 21. They come last in the list, so the count
    // of the others is also the index of the first composer match.
    const QString composer = "0123456789cat 456 cat";
    service.updateWorkspaceScope(taskScope("c1", "cat", prompts, composer));
    openWith("cat");
    const std::size_t others = service.matches().size() - 2;
    counting.searched->clear();
    changed.clear();

    const QString typed = "0123456789caXt 456 cat";
    // One letter is inserted inside the first match. That match grows to 10 to 14 and is marked as
    // modified, while the second moves by one to 19 to 22 and keeps its number.
    service.trackComposerTextEdit(typed, "c1");
    // The pane then reports the same composer text: nothing changes.
    service.updateWorkspaceScope(taskScope("c1", "cat", prompts, typed));

    EXPECT_TRUE(counting.searched->isEmpty());
    // The single signal comes from the edit itself. The scope report that follows carries the text
    // already tracked and must stay silent.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(service.entryMatches("composer:c1"), (std::vector<WorkspaceQuickSearchEntryMatch>{
                                                       {10, 14, int(others), true}, {19, 22, int(others) + 1, false}}));
    EXPECT_EQ(service.matches().back().stableKey(), "composer:c1:19:22");
}

TEST_F(WorkspaceQuickSearchServiceTest, OnlyAChangeOfTheMatchesOrOfWhetherTheyShowMovesTheMatchSetGeneration)
{
    // Views lay their rows out again when the generation moves and only repaint otherwise, so a
    // step or composer typing that moved it would re-measure every card per keystroke, and a
    // recompute that did not would leave cards measured for the old highlights.
    struct Case {
        const char* name;
        std::function<void(WorkspaceQuickSearchService&)> act;
        bool moves;
    };
    // Composer typing leaves the generation alone, and so does a loaded prompt, although it turns
    // one composer match into two. The mode toggle does move it, even though the lower-case texts
    // give the same four matches in case-sensitive mode.
    const std::vector<Case> cases{
        {"next match", [](WorkspaceQuickSearchService& s) { s.nextMatch(); }, false},
        {"previous match", [](WorkspaceQuickSearchService& s) { s.previousMatch(); }, false},
        {"composer typing", [](WorkspaceQuickSearchService& s) { s.trackComposerTextEdit(QString("a catX"), "c1"); },
         false},
        {"loaded prompt",
         [](WorkspaceQuickSearchService& s) { s.appendComposerMatchesForLoadedDialog("cat cat", "c1", true); }, false},
        {"query edit", [](WorkspaceQuickSearchService& s) { s.setQueryText("ca"); }, true},
        {"mode toggle", [](WorkspaceQuickSearchService& s) { s.toggleCaseSensitiveMode(); }, true},
        {"another task", [](WorkspaceQuickSearchService& s) { s.updateWorkspaceScope(taskScope("c2", "cat", {})); },
         true},
        {"close", [](WorkspaceQuickSearchService& s) { s.close(); }, true},
        {"query without hits", [](WorkspaceQuickSearchService& s) { s.setQueryText("dog"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new service per case keeps one action from affecting the next. It uses the default
        // matcher, since nothing is counted here.
        WorkspaceQuickSearchService fresh;
        fresh.updateWorkspaceScope(taskScope("c1", "cat", {{"d1", "cat and cat"}}, "a cat"));
        fresh.open();
        fresh.setQueryText("cat");
        // One match in the title, two in the prompt and one in the composer: the list has to hold
        // several matches for stepping to mean anything.
        ASSERT_EQ(fresh.matches().size(), 4U);
        const int before = fresh.matchSetGeneration();
        c.act(fresh);
        EXPECT_EQ(fresh.matchSetGeneration() != before, c.moves);
    }
}

// The edits are full composer texts in the order they are reported, not differences. Expected
// ranges hold the start, the end, the number in the whole match list, and whether an edit has
// touched the match.
struct ComposerEditCase {
    // This becomes part of the generated test name, so it has to be unique within the suite and
    // made of letters, digits or underscores.
    const char* name;
    QString start;
    QStringList edits;
    std::vector<WorkspaceQuickSearchEntryMatch> expected;
};

class ComposerEditTest : public WorkspaceQuickSearchServiceTest,
                         public ::testing::WithParamInterface<ComposerEditCase> {};

TEST_P(ComposerEditTest, CarriesTheMatchesThroughTheEdit)
{
    const ComposerEditCase& edit = GetParam();
    // One title match comes first, so composer matches are numbered after it.
    service.updateWorkspaceScope(taskScope("c1", "cat", {}, edit.start));
    openWith("cat");
    // Each text is tracked on its own, because the outcome of an edit depends on whether an
    // earlier one has already modified the match.
    for (const QString& text : edit.edits) {
        service.trackComposerTextEdit(text, "c1");
    }
    EXPECT_EQ(service.entryMatches("composer:c1"), edit.expected);
    // The extra one is the title match, which composer edits must neither drop nor count twice.
    EXPECT_EQ(int(service.matches().size()), 1 + int(edit.expected.size()));
}

// An untouched match ends where its text ends, so a letter typed right behind it stays outside; a
// modified match takes in letters typed at either edge, as when 10 to 14 becomes 10 to 15.
// Deleting "cat " moves the later match from 8 to 4 and its number from 2 to 1. Turning "a cat"
// into "a xt" replaces "ca" by "x" and keeps the shared "t", so the range 2 to 5 shrinks to 2 to
// 4.
INSTANTIATE_TEST_SUITE_P(
    Edits, ComposerEditTest,
    ::testing::Values(
        ComposerEditCase{"InsideMarksModified", "0123456789cat", {"0123456789caXt"}, {{10, 14, 1, true}}},
        ComposerEditCase{
            "RightAfterAnUntouchedMatchStaysOutside", "0123456789cat", {"0123456789catX"}, {{10, 13, 1, false}}},
        ComposerEditCase{"RightAfterAModifiedMatchGrowsIt",
                         "0123456789cat",
                         {"0123456789caXt", "0123456789caXtY"},
                         {{10, 15, 1, true}}},
        ComposerEditCase{"BeforeAModifiedMatchGrowsItToo",
                         "0123456789cat",
                         {"0123456789caXt", "0123456789ZcaXt"},
                         {{10, 15, 1, true}}},
        ComposerEditCase{"BeforeAMatchShiftsIt", "ab cat", {"abXY cat"}, {{5, 8, 1, false}}},
        ComposerEditCase{"DeletingAMatchDropsItAndRenumbersTheRest", "cat dog cat", {"dog cat"}, {{4, 7, 1, false}}},
        ComposerEditCase{"ReplacingAcrossAMatchMarksIt", "a cat", {"a xt"}, {{2, 4, 1, true}}}),
    [](const ::testing::TestParamInfo<ComposerEditCase>& info) { return std::string(info.param.name); });

TEST_F(WorkspaceQuickSearchServiceTest, ComposerEditsOfAnotherTaskOrWhileHiddenAreIgnored)
{
    // The empty title has no match, so the composer match is number 0 here.
    service.updateWorkspaceScope(taskScope("c1", "", {}, "cat"));
    openWith("cat");
    changed.clear();
    // The edit names a task other than the one in the scope. Applying it would shift the match in
    // c1 by one although the text of c1 did not change.
    service.trackComposerTextEdit(QString("Xcat"), "c2");
    EXPECT_EQ(service.entryMatches("composer:c1"), (std::vector<WorkspaceQuickSearchEntryMatch>{{0, 3, 0, false}}));
    EXPECT_EQ(changed.count(), 0);

    service.close();
    service.trackComposerTextEdit(QString("Xcat"), "c1");
    // The edit is not stored either, so the scope keeps the text from the last report.
    EXPECT_EQ(service.workspaceScope().composerText.toString(), "cat");
}

TEST_F(WorkspaceQuickSearchServiceTest, ALoadedPromptReplacesTheComposerMatchesAndKeepsThePlace)
{
    service.updateWorkspaceScope(taskScope("c1", "cat", {{"d1", "cat"}}, "cat"));
    openWith("cat");
    // The step puts the user on the prompt match at index 1, ahead of the composer's match in the
    // list.
    service.nextMatch();

    // The loaded text takes the place of the old composer text, so the earlier match at 0 to 3 is
    // listed once, not twice. Matches before the composer keep their numbers, and so the active
    // index stays 1.
    service.appendComposerMatchesForLoadedDialog("cat and cat", "c1", true);
    EXPECT_EQ(keys(), (std::vector<QString>{"conversation-title:c1:0:3", "dialog-text:d1:0:3", "composer:c1:0:3",
                                            "composer:c1:8:11"}));
    EXPECT_EQ(service.activeMatchListIndex(), 1);
    EXPECT_EQ(service.workspaceScope().composerText.toString(), "cat and cat");

    // An empty prompt removes the composer's matches and leaves those of the title and the prompt.
    service.appendComposerMatchesForLoadedDialog("", "c1", true);
    EXPECT_EQ(service.matches().size(), 2U);
    EXPECT_TRUE(service.entryMatches("composer:c1").empty());
}

TEST_F(WorkspaceQuickSearchServiceTest, NothingIsShownWhileHiddenAndCloseThenOpenRecomputes)
{
    service.updateWorkspaceScope(taskScope("c1", "beta", {}));
    openWith("beta");
    service.close();
    EXPECT_TRUE(service.entryMatches("conversation-title:c1").empty());
    EXPECT_FALSE(service.currentMatch());

    changed.clear();
    // Both updates are stored without a signal while the service is hidden, since nothing on
    // screen depends on them.
    service.updateWorkspaceScope(taskScope("c2", "beta beta", {}));
    service.setQueryText("beta ");
    EXPECT_EQ(changed.count(), 0);

    service.open();
    // The trailing blank of the query is not part of the search: with it, just the first "beta"
    // would match, and its range would end at 5.
    EXPECT_EQ(keys(), (std::vector<QString>{"conversation-title:c2:0:4", "conversation-title:c2:5:9"}));
    EXPECT_EQ(service.entryMatches("conversation-title:c2").size(), 2U);
}

TEST_F(WorkspaceQuickSearchServiceTest, RestoreAndCaptureRoundTripThroughTheSavedViewState)
{
    service.updateWorkspaceScope(taskScope("c1", "cat cat cat", {}));
    // The saved state asks for regex and whole-word mode together. The rule that regex mode
    // excludes whole word holds for restored states too, so whole word comes back off.
    service.restoreState({.isVisible = true,
                          .query = "cat",
                          .isRegexMode = true,
                          .isCaseSensitive = true,
                          .isWholeWord = true,
                          .activeMatchListIndex = 2});
    // Nothing was held before: the first match is the one the user is on, whatever was saved.
    EXPECT_EQ(service.activeMatchListIndex(), 0);
    EXPECT_FALSE(service.isWholeWord());
    EXPECT_EQ(service.query(), "cat");
    service.nextMatch();

    // The captured state holds the corrected whole-word flag and the index after one step, not the
    // values that were passed in.
    const WorkspaceQuickSearchViewState saved = service.captureState();
    EXPECT_EQ(saved, (WorkspaceQuickSearchViewState{.isVisible = true,
                                                    .query = "cat",
                                                    .isRegexMode = true,
                                                    .isCaseSensitive = true,
                                                    .isWholeWord = false,
                                                    .activeMatchListIndex = 1}));
    // Going through JSON must lose no field, because this is how the state is stored and read
    // back.
    EXPECT_EQ(WorkspaceQuickSearchViewState::fromJson(saved.toJson()), saved);

    WorkspaceQuickSearchService restored;
    restored.updateWorkspaceScope(taskScope("c1", "cat cat cat", {}));
    // The negative index must not reach the match list and ends up as 0. Whole word is kept this
    // time, as regex mode is off.
    restored.restoreState({.isVisible = false, .query = "cat", .isWholeWord = true, .activeMatchListIndex = -4});
    EXPECT_EQ(restored.activeMatchListIndex(), 0);
    EXPECT_TRUE(restored.isWholeWord());
    EXPECT_FALSE(restored.isVisible());

    // Restoring a blank query drops the saved modes, just as typing one does.
    restored.restoreState({.isVisible = true, .query = "  ", .isCaseSensitive = true});
    EXPECT_FALSE(restored.isCaseSensitive());
    EXPECT_EQ(restored.statusText(), "Type to search");
}

TEST_F(WorkspaceQuickSearchServiceTest, ClearingAScopeRecomputesUnlessTheReporterIsGoingAway)
{
    service.updateSidebarScope(cards({{"c1", "word", ""}}));
    openWith("word");
    ASSERT_EQ(service.matches().size(), 1U);

    // With false, the scope is cleared but the match list stays as it was. The default used
    // further down rebuilds the list, which empties it.
    service.clearSidebarScope(false);
    EXPECT_EQ(service.matches().size(), 1U);
    // The sidebar reports again so that the second clearing has a card to remove.
    service.updateSidebarScope(cards({{"c1", "word", ""}}));
    service.clearSidebarScope();
    EXPECT_TRUE(service.matches().empty());
}

TEST(WorkspaceQuickSearchScopeTest, SignatureComparisonAgreesWithTheSignatureText)
{
    // The direct comparison has to give the same answer as comparing the signature texts. The
    // pairs therefore do not state whether they are equal, just that both ways agree.
    const WorkspaceQuickSearchWorkspaceScope base = taskScope("c1", "t", {{"d1", "a"}}, "x", true);
    const std::vector<std::pair<WorkspaceQuickSearchWorkspaceScope, WorkspaceQuickSearchWorkspaceScope>> pairs = {
        {base, base},
        {base, base.copyWithComposer(QString("y"), true)},
        {base.copyWithComposer(QString("x"), false), base.copyWithComposer(QString("y"), false)},
        {base, taskScope("c1", "t", {{"d1", "b"}}, "x", true)},
        {base, taskScope("c1", "t", {{"d1", "a"}, {"d2", ""}}, "x", true)},
        {taskScope("", "t", {}), WorkspaceQuickSearchWorkspaceScope{std::nullopt, "t", {}, QString(""), true}},
    };
    // The pairs include two composers that differ while hidden, and an empty task id against an
    // absent one, where a field-by-field comparison could easily part from the text.
    for (const auto& [a, b] : pairs) {
        EXPECT_EQ(a.hasSameSignatureAs(b), a.signature() == b.signature()) << a.signature().toStdString();
    }

    const WorkspaceQuickSearchSidebarResultEntryScope entry{"e", "r", "text", std::nullopt,
                                                            Target::conversationCardTitle};
    WorkspaceQuickSearchSidebarResultEntryScope retargeted = entry;
    retargeted.target = Target::conversationCardPreview;
    // An empty conversation id is set against an absent one, to check that both comparisons treat
    // the two alike.
    WorkspaceQuickSearchSidebarResultEntryScope emptyTask = entry;
    emptyTask.conversationId = QString();
    for (const WorkspaceQuickSearchSidebarResultEntryScope& other : {entry, retargeted, emptyTask}) {
        const WorkspaceQuickSearchSidebarScope a{{}, {entry}};
        const WorkspaceQuickSearchSidebarScope b{{}, {other}};
        EXPECT_EQ(a.hasSameSignatureAs(b), a.signature() == b.signature());
    }
}

TEST(WorkspaceQuickSearchScopeTest, OnlyTheSelectedCardsTextChanging)
{
    // Just the preview of c1 and the title of c2 can vary, so a case can edit the selected card,
    // the other card, or both.
    const auto scope = [](QString firstPreview, QString secondTitle, bool swapped = false) {
        std::vector<WorkspaceQuickSearchConversationCardScope> list{{"c1", "one", firstPreview},
                                                                    {"c2", secondTitle, ""}};
        if (swapped) {
            std::swap(list[0], list[1]);
        }
        return cards(list);
    };
    const WorkspaceQuickSearchSidebarScope base = scope("p", "two");
    struct Case {
        const char* name;
        WorkspaceQuickSearchSidebarScope next;
        bool expected;
    };
    // A true answer needs the same cards in the same order, no change in the result entries, and a
    // real change in the selected card alone. That is why the unchanged scope is false, and why an
    // added card is false although the preview of c1 changed too.
    const std::vector<Case> cases = {
        {"selected preview edited", scope("p2", "two"), true},
        {"unchanged", base, false},
        {"another card edited", scope("p", "two!"), false},
        {"both edited", scope("p2", "two!"), false},
        {"order alone", scope("p", "two", true), false},
        {"card added", cards({{"c1", "one", "p2"}, {"c2", "two", ""}, {"c3", "", ""}}), false},
        {"results shown", {{{"c1", "one", "p2"}, {"c2", "two", ""}}, {{"e", "r", "t", std::nullopt, {}}}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base.differsOnlyByConversationCardTextFrom(c.next, "c1"), c.expected) << c.name;
    }
    // The card that changed is c1, so asking on behalf of an id that is not in the list must give
    // false.
    EXPECT_FALSE(base.differsOnlyByConversationCardTextFrom(scope("p2", "two"), "c9"));
}

} // namespace
} // namespace quillory
