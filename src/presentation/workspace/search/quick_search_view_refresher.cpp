#include "presentation/workspace/search/quick_search_view_refresher.h"

#include "application/search/workspace_quick_search_service.h"

namespace quillory {

QuickSearchViewRefresher::QuickSearchViewRefresher(const WorkspaceQuickSearchService& quickSearch,
                                                   std::function<void()> relayout, std::function<void()> repaint,
                                                   QObject* parent)
    : QObject(parent)
    , quickSearch_(quickSearch)
    , relayout_(std::move(relayout))
    , repaint_(std::move(repaint))
    , measuredGeneration_(quickSearch.matchSetGeneration())
{
    connect(&quickSearch_, &WorkspaceQuickSearchService::changed, this, &QuickSearchViewRefresher::handleChanged);
}

void QuickSearchViewRefresher::handleChanged()
{
    if (quickSearch_.matchSetGeneration() != measuredGeneration_) {
        measuredGeneration_ = quickSearch_.matchSetGeneration();
        relayout_();
    } else {
        repaint_();
    }
}

} // namespace quillory
