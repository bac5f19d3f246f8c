#pragma once

#include "application/search/workspace_quick_search_sidebar_scope.h"

#include <QObject>

namespace quillory {

class SidebarTaskListController;
class WorkspaceQuickSearchService;

// Tells find-in-view which task tiles the sidebar lists: each tile's title and, while the tiles
// show them, its preview, in list order (tiles of collapsed groups are not listed, so they are not
// searched; a preview the tile hides is not searched either). While search results
// hold the list area it leaves the scope to them. It reports after
// the current frame and only while quick search is visible and the list is shown; a hidden quick
// search gets the empty scope. The service compares the scope with the last one, so a rebuild of
// the list that changes no tile costs no search.
class SidebarQuickSearchScopeReporter final : public QObject {
    Q_OBJECT

public:
    SidebarQuickSearchScopeReporter(SidebarTaskListController& taskList, WorkspaceQuickSearchService& quickSearch,
                                    QObject* parent = nullptr);
    ~SidebarQuickSearchScopeReporter() override;

    // The tiles as the list shows them now.
    WorkspaceQuickSearchSidebarScope currentScope() const;
    // "Task content previews": whether the tiles show their previews.
    void setShowsPreviews(bool showsPreviews);

private:
    void schedule();
    void report();

    SidebarTaskListController& taskList_;
    WorkspaceQuickSearchService& quickSearch_;
    bool scheduled_ = false;
    bool showsPreviews_ = false;
};

} // namespace quillory
