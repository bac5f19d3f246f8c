#pragma once

#include "core/conversation_status_filter.h"

#include <QObject>
#include <QPointer>

namespace quillory {

class WorkspaceSearchService;
class WorkspaceSidebarQuickActionController;

// Keeps the sidebar's quick actions in step with the search box: while a query is entered the
// search mode is in force (all statuses, no grouping), and emptying the box brings back the
// normal mode's filter and grouping untouched, so a "DONE" filter becomes all five statuses during
// a search and "DONE" again after. The search service's status filter, which the result list
// applies, always equals the filter of the mode in force.
class SidebarSearchModeSync final : public QObject {
    Q_OBJECT

public:
    // Takes the mode from the current query; a filter the search service already holds wins.
    SidebarSearchModeSync(WorkspaceSearchService& search, WorkspaceSidebarQuickActionController& quickActions,
                          QObject* parent = nullptr);

    // Whether the list area shows search results instead of the task list.
    static bool showsSearchResults(const WorkspaceSearchService& search);

    // The status filter picker's change, for the mode in force; whether it changed.
    bool setStatusFilter(const ConversationStatusFilter& filter);
    // Gives the search service the filter of the mode in force, after the quick actions were
    // changed behind this object's back (a restored view state).
    void syncStatusFilterToSearch();

signals:
    // The mode in force changed: the list shows results or tasks with another grouping.
    void modeChanged();

private:
    void handleSearchStateChanged();
    bool enterOrLeaveSearchMode();

    QPointer<WorkspaceSearchService> search_;
    WorkspaceSidebarQuickActionController& quickActions_;
};

} // namespace quillory
