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
    , paintedCurrentMatch_(currentMatchKey())
{
    connect(&quickSearch_, &WorkspaceQuickSearchService::changed, this, &QuickSearchViewRefresher::handleChanged);
}

QString QuickSearchViewRefresher::currentMatchKey() const
{
    // Matches outside the composer keep their place in the list until the generation moves, so
    // the entry and the place name the current match; composer typing changes neither.
    const std::optional<WorkspaceQuickSearchMatch> current = quickSearch_.currentMatch();
    return current ? current->entryId + QLatin1Char('#') + QString::number(current->globalIndex) : QString();
}

void QuickSearchViewRefresher::handleChanged()
{
    const QString current = currentMatchKey();
    if (quickSearch_.matchSetGeneration() != measuredGeneration_) {
        measuredGeneration_ = quickSearch_.matchSetGeneration();
        paintedCurrentMatch_ = current;
        relayout_();
    } else if (current != paintedCurrentMatch_) {
        paintedCurrentMatch_ = current;
        repaint_();
    }
}

} // namespace quillory
