/*
 * Checks how the text of a search switches the sidebar between the user's own list and the
 * results. The search service holds the query and a status filter, the quick action controller
 * holds the filter, grouping and collapsed groups of the list, and the sync object keeps the two
 * in step. Typing a query widens both filters to all statuses and turns grouping off; a blank
 * query brings the earlier settings back. Each test creates the sync object itself, so that it can
 * prepare the state first.
 */
#include "application/search/sidebar_search_mode_sync.h"

#include "application/services/search/workspace_search_service.h"
#include "application/workspace/sidebar/workspace_sidebar_quick_action_controller.h"
#include "canned_search_queries.h"
#include "support/manual_timer_factory.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillory {
namespace {

const ConversationStatusFilter doneOnly = ConversationStatusFilter::selected({"DONE"});

class SidebarSearchModeSyncTest : public ::testing::Test {
protected:
    SidebarSearchModeSyncTest()
    {
        // The user's list: completed tasks only, grouped by priority, one group collapsed.
        quickActions.setCurrentStatusFilter(doneOnly);
        quickActions.setCurrentPriorityGroupingEnabled(true);
        quickActions.toggleCurrentCollapsedStatus("DONE");
        // No sync object exists yet to carry the filter over, so the service is given it directly.
        search.setConversationStatusFilter(doneOnly);
    }

    testing::ManualClock clock;
    testing::ManualTimerFactory timers{clock};
    testing::CannedSearchQueries queries;
    WorkspaceSearchService search{queries, timers};
    WorkspaceSidebarQuickActionController quickActions;
};

TEST_F(SidebarSearchModeSyncTest, ASearchShowsEveryStatusAndEndingItBringsTheListBack)
{
    SidebarSearchModeSync sync(search, quickActions);
    QSignalSpy modeChanged(&sync, &SidebarSearchModeSync::modeChanged);
    EXPECT_FALSE(SidebarSearchModeSync::showsSearchResults(search));

    search.setQueryText("deploy");
    EXPECT_TRUE(SidebarSearchModeSync::showsSearchResults(search));
    EXPECT_TRUE(quickActions.isSearchMode());
    EXPECT_TRUE(quickActions.currentStatusFilter().areAllSelected());
    EXPECT_TRUE(search.conversationStatusFilter().areAllSelected());
    EXPECT_FALSE(quickActions.isStatusGroupingEnabled() || quickActions.isPriorityGroupingEnabled());

    // Further typing stays in the search.
    search.setQueryText("deploy plan");
    // Two changes of text but one signal: it marks entering or leaving the search.
    EXPECT_EQ(modeChanged.count(), 1);

    // A filter chosen during the search lasts only as long as the search.
    EXPECT_TRUE(sync.setStatusFilter(ConversationStatusFilter::selected({"OPEN"})));
    // The return value tells whether the filter changed, so setting the same one again gives
    // false.
    EXPECT_FALSE(sync.setStatusFilter(ConversationStatusFilter::selected({"OPEN"})));
    EXPECT_EQ(search.conversationStatusFilter(), ConversationStatusFilter::selected({"OPEN"}));

    // White space alone counts as no query and ends the search. The "OPEN" filter goes with it.
    search.setQueryText("   ");
    EXPECT_EQ(modeChanged.count(), 2);
    EXPECT_FALSE(quickActions.isSearchMode());
    EXPECT_EQ(quickActions.currentStatusFilter(), doneOnly);
    EXPECT_EQ(search.conversationStatusFilter(), doneOnly);
    EXPECT_TRUE(quickActions.isPriorityGroupingEnabled());
    EXPECT_EQ(quickActions.collapsedStatuses(), QStringList{"DONE"});

    // The next search starts from all statuses again.
    search.setQueryText("again");
    EXPECT_TRUE(search.conversationStatusFilter().areAllSelected());
}

TEST_F(SidebarSearchModeSyncTest, StartingOnARestoredQueryEntersTheSearchAtOnce)
{
    // The query is there before the sync object, which therefore has to look at it on construction
    // and cannot wait for a change.
    search.restoreState("deploy", false, false, false);
    SidebarSearchModeSync sync(search, quickActions);
    EXPECT_TRUE(quickActions.isSearchMode());
    // At start the search service's filter wins.
    EXPECT_EQ(quickActions.currentStatusFilter(), doneOnly);
}

TEST_F(SidebarSearchModeSyncTest, ARestoredFilterReachesTheSearchService)
{
    SidebarSearchModeSync sync(search, quickActions);
    quickActions.setCurrentStatusFilter(ConversationStatusFilter::selected({"OPEN", "DRAFT"}));
    // The line above sets the filter on the controller; this call passes it on to the search
    // service.
    sync.syncStatusFilterToSearch();
    EXPECT_EQ(search.conversationStatusFilter(), ConversationStatusFilter::selected({"OPEN", "DRAFT"}));
}

} // namespace
} // namespace quillory
