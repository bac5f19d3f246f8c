/*
 * Listens to the quick search service and has the sidebar or the pane reveal the current match
 * once it becomes a different one. Each change signal is reduced to a key and compared with the
 * key and visibility last seen; a new, non-empty key that is not to be skipped schedules a reveal.
 * The last key is updated even when nothing is revealed, so a later signal that leaves the same
 * match current does not bring the reveal back.
 */
#include "application/search/quick_search_match_revealer.h"

#include "application/search/workspace_quick_search_service.h"
#include "application/workspace/sidebar_controller.h"
#include "application/workspace/workspace_pane_controller.h"

#include <QPointer>
#include <QTimer>

namespace quillory {
namespace {

// Where a revealed task tile lands: near the top, so the tiles after it stay readable.
constexpr double kTileAlignment = 0.08;

// Matches with equal keys count as the same one. A composer match of entry e at index 2 has the
// key "e#2", whatever its text offsets are.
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
    // Starting from the service's present state keeps the first signal from revealing a match that
    // was already current.
    lastVisible_ = quickSearch_.isVisible();
    const std::optional<WorkspaceQuickSearchMatch> match = quickSearch_.currentMatch();
    lastKey_ = match ? revealKeyOf(*match) : QString();
    connect(&quickSearch_, &WorkspaceQuickSearchService::changed, this, &QuickSearchMatchRevealer::handleChanged);
}

void QuickSearchMatchRevealer::handleChanged()
{
    const std::optional<WorkspaceQuickSearchMatch> match = quickSearch_.currentMatch();
    const QString key = match ? revealKeyOf(*match) : QString();
    // A change of visibility only records the new state; closing also drops a pending skip.
    if (quickSearch_.isVisible() != lastVisible_) {
        lastVisible_ = quickSearch_.isVisible();
        lastKey_ = key;
        // A match already there (a restored query) counts as found: the next one is the user's.
        skipNextReveal_ = lastVisible_ && key.isEmpty();
        return;
    }
    if (key == lastKey_) {
        return;
    }
    // An empty key is stored too, so losing a match and finding it again counts as reaching a new
    // one.
    lastKey_ = key;
    // The flag is set only together with an empty lastKey_, so the key seen here is not empty and
    // the skip is spent on a real match.
    if (skipNextReveal_) {
        skipNextReveal_ = false;
        return;
    }
    if (key.isEmpty()) {
        return;
    }
    QPointer<QuickSearchMatchRevealer> self(this);
    QTimer::singleShot(0, this, [self, key] {
        if (self == nullptr) {
            return;
        }
        // The match is fetched again, not captured, so the reveal uses its latest position; of
        // several queued calls, those with an outdated key do nothing.
        const std::optional<WorkspaceQuickSearchMatch> current = self->quickSearch_.currentMatch();
        if (current && revealKeyOf(*current) == key) {
            self->reveal(*current);
        }
    });
}

void QuickSearchMatchRevealer::reveal(const WorkspaceQuickSearchMatch& match)
{
    // There is no default case, so a target added later reveals nothing until it is listed here.
    switch (match.target) {
    case WorkspaceQuickSearchTarget::conversationCardTitle:
    case WorkspaceQuickSearchTarget::conversationCardPreview:
        if (match.conversationId) {
            sidebar_.requestReveal(
                {SidebarRevealRequest::Target::conversation, *match.conversationId, kTileAlignment, true, false});
        }
        return;
    case WorkspaceQuickSearchTarget::dialogText:
    case WorkspaceQuickSearchTarget::composerText:
        pane_.requestQuickSearchMatchReveal(match);
        return;
    case WorkspaceQuickSearchTarget::conversationTitle:
    case WorkspaceQuickSearchTarget::notepadProjectName:
    case WorkspaceQuickSearchTarget::notepadTaskTitle:
        return;
    }
}

} // namespace quillory
