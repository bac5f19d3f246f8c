#include "application/search/quick_search_match_revealer.h"

#include "application/search/workspace_quick_search_service.h"
#include "application/workspace/sidebar_controller.h"
#include "application/workspace/workspace_pane_controller.h"

namespace quillory {
namespace {

// Where a revealed task tile lands: near the top, so the tiles after it stay readable.
constexpr double kTileAlignment = 0.08;

QString revealKeyOf(const WorkspaceQuickSearchMatch& match)
{
    // Composer matches shift with every keystroke; their place in the list names them instead.
    if (match.target == WorkspaceQuickSearchTarget::composerText) {
        return match.entryId + QLatin1Char('#') + QString::number(match.globalIndex);
    }
    return match.stableKey();
}

} // namespace

QuickSearchMatchRevealer::QuickSearchMatchRevealer(WorkspaceQuickSearchService& quickSearch, SidebarController& sidebar,
                                                   WorkspacePaneController& pane, QObject* parent)
    : QObject(parent)
    , quickSearch_(quickSearch)
    , sidebar_(sidebar)
    , pane_(pane)
{
    connect(&quickSearch_, &WorkspaceQuickSearchService::changed, this, &QuickSearchMatchRevealer::handleChanged);
}

void QuickSearchMatchRevealer::handleChanged()
{
    const std::optional<WorkspaceQuickSearchMatch> match = quickSearch_.currentMatch();
    if (!match) {
        revealedKey_.clear();
        return;
    }
    const QString key = revealKeyOf(*match);
    if (key == revealedKey_) {
        return;
    }
    revealedKey_ = key;
    switch (match->target) {
    case WorkspaceQuickSearchTarget::conversationCardTitle:
    case WorkspaceQuickSearchTarget::conversationCardPreview:
        if (match->conversationId) {
            sidebar_.requestReveal(
                {SidebarRevealRequest::Target::conversation, *match->conversationId, kTileAlignment, true, false});
        }
        return;
    case WorkspaceQuickSearchTarget::dialogText:
    case WorkspaceQuickSearchTarget::composerText:
        pane_.requestQuickSearchMatchReveal(*match);
        return;
    case WorkspaceQuickSearchTarget::conversationTitle:
    case WorkspaceQuickSearchTarget::notepadProjectName:
    case WorkspaceQuickSearchTarget::notepadTaskTitle:
        return;
    }
}

} // namespace quillory
