/*
 * Drives a workspace search over canned hits and checks what the sidebar would show for it. A test
 * changes the canned data, runs a query through the debounce timer until the service is idle, and
 * then resolves the service's state together with the known task summaries into one content value.
 * That value carries the state, the task entries and the snippets, and it is also turned into the
 * scope that find-in-view searches. Time is manual, so nothing happens between typing and the
 * search until the timers are advanced.
 */
#include "application/search/search_result_preview_window.h"
#include "application/search/sidebar_search_results_content.h"

#include "application/services/search/workspace_search_service.h"
#include "canned_search_queries.h"
#include "support/manual_timer_factory.h"
#include "support/run_to_completion.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using State = SidebarSearchResultsContent::State;
using testing::runToCompletion;

// The title differs from the "Hit c1" style titles stored in the canned hits, so a test can tell
// whether a shown title came from the summary or from the hit.
ConversationSummary summary(const QString& id, const QString& projectId, const QString& status = "OPEN")
{
    ConversationSummary task;
    task.id = id;
    task.projectId = projectId;
    task.status = status;
    task.derivedTitle = "Title " + id;
    task.lastActivityAt = 1000;
    task.projectName = projectId;
    return task;
}

class SidebarSearchResultsContentTest : public ::testing::Test {
protected:
    SidebarSearchResultsContentTest()
    {
        // The third hit belongs to a task that has no summary below, so it stands for a task that
        // has vanished since it was indexed. Of the two hits in p1, d1 and d3, just d1 can survive
        // that check.
        queries.dialogs = {{"d1", "c1", "Hit c1", "OPEN", "p1", "to <mark>deploy</mark>"},
                           {"d2", "c2", "Hit c2", "DONE", "p2", "deploy"},
                           {"d3", "gone", "Hit gone", "OPEN", "p1", "deploy"}};
        queries.snippets = {{"s1", "Deploy", "run <mark>deploy</mark>"}};
    }

    void search(const QString& text)
    {
        // The query waits for the debounce time, so the clock has to be advanced before waiting
        // for idle; otherwise the results would still belong to the previous text.
        service.setQueryText(text);
        timers.advance(WorkspaceSearchService::kDebounceMs);
        runToCompletion(service.waitUntilIdle());
    }

    SidebarSearchResultsContent resolve(const std::optional<QString>& projectFilter = std::nullopt,
                                        WorkspaceSearchResultsOrganizerConfig grouping = {}) const
    {
        // A null pointer tells the resolver that the library has not answered yet, which is
        // different from an empty list. The summaries are copied on each call, so a test can
        // change the field between two calls.
        return SidebarSearchResultsContent::resolve(
            service, summaries ? std::make_shared<const std::vector<ConversationSummary>>(*summaries) : nullptr,
            projectFilter, std::move(grouping));
    }

    WorkspaceQuickSearchSidebarScope scopeOf(const SidebarSearchResultsContent& content)
    {
        // The preview window gets the hits of this very content first, because the scope takes its
        // preview texts through it.
        previews.setResults(content.tasks.results);
        return content.quickSearchScope(previews);
    }

    // The declaration order matters: the timers need the clock, the service needs the queries and
    // timers, and the previews need the service. Destruction runs the other way round, so no user
    // outlives what it was built on.
    testing::ManualClock clock;
    testing::ManualTimerFactory timers{clock};
    testing::CannedSearchQueries queries;
    WorkspaceSearchService service{queries, timers};
    SearchResultPreviewWindow previews{service};
    std::optional<std::vector<ConversationSummary>> summaries =
        std::vector<ConversationSummary>{summary("c1", "p1"), summary("c2", "p2", "DONE")};
};

TEST_F(SidebarSearchResultsContentTest, TasksThenSnippetsWithTheirCounts)
{
    search("deploy");
    const SidebarSearchResultsContent content = resolve();
    EXPECT_EQ(content.state, State::results);
    // Three hits were found, but d3 has no summary and is not counted.
    EXPECT_EQ(content.tasks.countLabel(), "2 found");
    EXPECT_EQ(content.snippetsCountLabel(), "1 found");

    // Only the snippet: no "Tasks" section.
    queries.dialogs.clear();
    search("deploy it");
    const SidebarSearchResultsContent snippetsOnly = resolve();
    EXPECT_EQ(snippetsOnly.state, State::results);
    EXPECT_EQ(snippetsOnly.tasks.resultCount, 0);
    EXPECT_EQ(snippetsOnly.snippetsCountLabel(), "1 found");

    queries.snippets.clear();
    search("deploy it now");
    EXPECT_EQ(resolve().state, State::noMatches);
    EXPECT_EQ(resolve().message, "No matches");
}

TEST_F(SidebarSearchResultsContentTest, SearchingAndFailedSearchesShowNoList)
{
    // The closed gate keeps the query unanswered, so the state between the debounce and the answer
    // can be seen. The search helper would not do here, since it waits for idle.
    queries.hold = AsyncGate::create();
    service.setQueryText("deploy");
    timers.advance(WorkspaceSearchService::kDebounceMs);
    EXPECT_EQ(resolve().state, State::searching);
    EXPECT_TRUE(scopeOf(resolve()).resultEntries.empty());
    // The gate must open before the wait, which could not finish otherwise.
    queries.hold->open();
    runToCompletion(service.waitUntilIdle());
    queries.hold.reset();

    // An unclosed bracket is fine as plain text and becomes an error once it is read as a regular
    // expression.
    service.setQueryText("(");
    service.toggleRegexMode();
    timers.advance(WorkspaceSearchService::kDebounceMs);
    runToCompletion(service.waitUntilIdle());
    EXPECT_EQ(resolve().state, State::error);
    EXPECT_EQ(resolve().message, "Invalid regular expression");
}

TEST_F(SidebarSearchResultsContentTest, ProjectFilterAndVanishedTasks)
{
    search("deploy");
    struct Case {
        const char* name;
        std::optional<std::vector<ConversationSummary>> summaries;
        std::optional<QString> projectFilter;
        int expectedCount;
    };
    // The table copies the summaries before the loop overwrites that field, so the first two cases
    // keep the full list whatever the order of the cases.
    const std::vector<Case> cases = {
        {"a vanished task's hit is dropped", summaries, std::nullopt, 2},
        {"other projects' hits disappear", summaries, QString("p1"), 1},
        {"before the library answers every hit shows", std::nullopt, QString("p1"), 3},
    };
    for (const Case& c : cases) {
        // No new search runs here: the same three hits are resolved again. Without summaries
        // neither check applies, so even the p2 hit counts under the p1 filter and the result is
        // 3.
        summaries = c.summaries;
        EXPECT_EQ(resolve(c.projectFilter).tasks.resultCount, c.expectedCount) << c.name;
    }
}

TEST_F(SidebarSearchResultsContentTest, FindInViewSearchesTheShownTilesInDisplayOrder)
{
    search("deploy");
    // Collapsing DONE hides the tile of d2, which leaves d1 and the snippet. Both give a title and
    // a preview entry, hence four entries, with the snippet's preview at index 3.
    const SidebarSearchResultsContent content =
        resolve(std::nullopt, {.isStatusGroupingEnabled = true, .collapsedStatuses = {"DONE"}});
    const WorkspaceQuickSearchSidebarScope scope = scopeOf(content);
    ASSERT_EQ(scope.resultEntries.size(), 4U);
    EXPECT_TRUE(scope.conversationCards.empty());

    const WorkspaceQuickSearchSidebarResultEntryScope& title = scope.resultEntries[0];
    EXPECT_EQ(title.entryId, "workspace-search-dialog-title:dialog:d1");
    EXPECT_EQ(title.sidebarResultRevealId, "workspace-search-dialog:dialog:d1");
    EXPECT_EQ(title.text, "Title c1");
    EXPECT_EQ(title.conversationId, std::optional<QString>("c1"));
    EXPECT_EQ(title.target, WorkspaceQuickSearchTarget::conversationCardTitle);
    const WorkspaceQuickSearchSidebarResultEntryScope& preview = scope.resultEntries[1];
    EXPECT_EQ(preview.entryId, "workspace-search-dialog-preview:dialog:d1");
    // The mark tags are gone from the text, so match offsets refer to what the user reads.
    EXPECT_EQ(preview.text, "to deploy");
    EXPECT_EQ(preview.target, WorkspaceQuickSearchTarget::conversationCardPreview);

    const WorkspaceQuickSearchSidebarResultEntryScope& snippet = scope.resultEntries[3];
    EXPECT_EQ(snippet.entryId, "workspace-search-snippet-preview:snippet:s1");
    EXPECT_EQ(snippet.sidebarResultRevealId, "workspace-search-snippet:snippet:s1");
    EXPECT_EQ(snippet.text, "run deploy");
    EXPECT_EQ(snippet.conversationId, std::nullopt);
}

} // namespace
} // namespace quillory
