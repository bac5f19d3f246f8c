#pragma once

#include <memory>

namespace quillory {

class ConversationEditorService;
class ConversationRepository;
class SearchQueries;
class SidebarSearchResultsController;
class SidebarTaskListController;
class TagRepository;
class WorkspaceQuickSearchService;
class WorkspaceSearchHighlightService;
class WorkspaceSearchService;
class WorkspaceSidebarQuickActionController;

// What the workspace screen shows of search, composed by its controller as it composes the
// editor: find-in-view (quick find), the highlights of the settled full-text search, the
// sidebar's result list and the tag search's sources. Without a search service there is quick
// find alone: the list never enters search mode and nothing is highlighted.
class WorkspaceSearchParts {
public:
    // What the workspace scope provides; each may be missing.
    struct Sources {
        // The search box's service.
        WorkspaceSearchService* search = nullptr;
        // What the tag search reads; without them the tag search is not offered.
        TagRepository* tags = nullptr;
        SearchQueries* searchQueries = nullptr;
    };
    // What the result list is organised like and what a chosen hit opens.
    struct ListInputs {
        ConversationRepository& conversations;
        ConversationEditorService& editor;
        SidebarTaskListController& taskList;
        WorkspaceSidebarQuickActionController& quickActions;
    };

    WorkspaceSearchParts(Sources sources, ListInputs list);
    ~WorkspaceSearchParts();
    WorkspaceSearchParts(const WorkspaceSearchParts&) = delete;
    WorkspaceSearchParts& operator=(const WorkspaceSearchParts&) = delete;

    WorkspaceSearchService* search() const { return sources_.search; }
    WorkspaceQuickSearchService& quickFind() const { return *quickFind_; }
    WorkspaceSearchHighlightService& highlights() const { return *highlights_; }
    // None without a search service, and once disposed.
    SidebarSearchResultsController* results() const { return results_.get(); }
    TagRepository* tags() const { return sources_.tags; }
    SearchQueries* searchQueries() const { return sources_.searchQueries; }

    // Lets go of the result list, whose watch of the task summaries must not outlive the scope's
    // repositories.
    void dispose();

private:
    Sources sources_;
    std::unique_ptr<WorkspaceQuickSearchService> quickFind_;
    std::unique_ptr<WorkspaceSearchHighlightService> highlights_;
    std::unique_ptr<SidebarSearchResultsController> results_;
};

} // namespace quillory
