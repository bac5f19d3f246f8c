/*
 * Builds quick find first, because the highlight service takes a pointer to it; the result list,
 * made only when there is a search service, then lends its previews to the highlights.
 */
#include "application/workspace/workspace_search_parts.h"

#include "application/search/sidebar_search_results_controller.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/search/workspace_search_highlight_service.h"

namespace quillory {

WorkspaceSearchParts::WorkspaceSearchParts(Sources sources, ListInputs list)
    : sources_(sources)
    , quickFind_(std::make_unique<WorkspaceQuickSearchService>())
    , highlights_(std::make_unique<WorkspaceSearchHighlightService>(sources.search, quickFind_.get()))
{
    if (sources.search) {
        results_ = std::make_unique<SidebarSearchResultsController>(*sources.search, list.conversations, list.editor,
                                                                    list.taskList, list.quickActions, *quickFind_);
        // The hits' previews read from the index are highlighted where the index marked them.
        highlights_->setResultPreviews(&results_->previews());
    }
}

WorkspaceSearchParts::~WorkspaceSearchParts() = default;

void WorkspaceSearchParts::dispose()
{
    // The highlights point at previews obtained from the result list, so that pointer is cleared
    // before the list is destroyed.
    highlights_->setResultPreviews(nullptr);
    results_.reset();
}

} // namespace quillory
