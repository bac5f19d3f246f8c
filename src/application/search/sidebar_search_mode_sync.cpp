/*
 * Switches the quick actions between search mode and normal mode as the query comes and goes, and
 * passes their status filter on to the search service. Only the constructor takes the filter the
 * other way, from the service.
 */
#include "application/search/sidebar_search_mode_sync.h"

#include "application/services/search/workspace_search_service.h"
#include "application/workspace/sidebar/workspace_sidebar_quick_action_controller.h"

namespace quillory {

SidebarSearchModeSync::SidebarSearchModeSync(WorkspaceSearchService& search,
                                             WorkspaceSidebarQuickActionController& quickActions, QObject* parent)
    : QObject(parent)
    , search_(&search)
    , quickActions_(quickActions)
{
    // The mode comes first, because the filter set next goes to the mode in force.
    enterOrLeaveSearchMode();
    quickActions_.setCurrentStatusFilter(search.conversationStatusFilter());
    connect(&search, &WorkspaceSearchService::changed, this, &SidebarSearchModeSync::handleSearchStateChanged);
}

bool SidebarSearchModeSync::showsSearchResults(const WorkspaceSearchService& search)
{
    return search.hasQuery();
}

bool SidebarSearchModeSync::setStatusFilter(const ConversationStatusFilter& filter)
{
    if (!quickActions_.setCurrentStatusFilter(filter)) {
        return false;
    }
    syncStatusFilterToSearch();
    return true;
}

bool SidebarSearchModeSync::enterOrLeaveSearchMode()
{
    // Once the search service is destroyed, the pointer is null and the normal mode applies.
    return search_ && showsSearchResults(*search_) ? quickActions_.enterSearchMode() : quickActions_.exitSearchMode();
}

void SidebarSearchModeSync::handleSearchStateChanged()
{
    // Changes that leave the mode alone end here, including one that writing the filter below may
    // set off.
    if (!enterOrLeaveSearchMode()) {
        return;
    }
    syncStatusFilterToSearch();
    emit modeChanged();
}

void SidebarSearchModeSync::syncStatusFilterToSearch()
{
    if (search_ && !(quickActions_.currentStatusFilter() == search_->conversationStatusFilter())) {
        search_->setConversationStatusFilter(quickActions_.currentStatusFilter());
    }
}

} // namespace quillory
