/*
 * Turns the matches held by find-in-view and by the full-text search into the plain highlight
 * lists that views draw. The functions keep no state: they read the services on each call, so a
 * caller asks again after a search changes. Find-in-view is the source that can mark a highlight
 * active, and it takes precedence over full-text matches while it is open. The resulting list can
 * then go to showInComposer, which splits it into the parallel lists the composer takes.
 */
#include "application/search/workspace_entry_highlights.h"

#include "application/search/workspace_quick_search_service.h"
#include "application/search/workspace_search_highlight_service.h"
#include "application/services/editor/composer_text_controller.h"

#include <algorithm>

namespace quillory {

std::vector<TextMatchHighlight> WorkspaceEntryHighlights::quickSearch(const WorkspaceQuickSearchService& quickSearch,
                                                                      const QString& entryId)
{
    // Empty when there is no current match, in which case no highlight below comes out active.
    const std::optional<WorkspaceQuickSearchMatch> current = quickSearch.currentMatch();
    std::vector<TextMatchHighlight> highlights;
    for (const WorkspaceQuickSearchEntryMatch& match : quickSearch.entryMatches(entryId)) {
        // The index in the service's whole list identifies the match, so an equal range in another
        // text is not marked. With match 4 current and an entry holding 3, 4 and 5, its second
        // highlight is active.
        highlights.push_back(
            {match.start, match.end, current && current->globalIndex == match.globalIndex, match.isModified});
    }
    return highlights;
}

std::vector<TextMatchHighlight>
WorkspaceEntryHighlights::quickSearchInPlaceOfPrompt(const WorkspaceQuickSearchService& quickSearch,
                                                     const QString& composerEntryId,
                                                     const std::optional<QString>& dialogId)
{
    std::vector<TextMatchHighlight> highlights = WorkspaceEntryHighlights::quickSearch(quickSearch, composerEntryId);
    const bool anyActive = std::any_of(highlights.begin(), highlights.end(),
                                       [](const TextMatchHighlight& highlight) { return highlight.isActive; });
    const std::optional<WorkspaceQuickSearchMatch> current = quickSearch.currentMatch();
    // An active match in the composer itself wins. The test of dialogId keeps a missing id from
    // comparing equal to a match that has none.
    if (anyActive || !current || !dialogId || current->target != WorkspaceQuickSearchTarget::dialogText ||
        current->dialogId != dialogId) {
        return highlights;
    }
    for (TextMatchHighlight& highlight : highlights) {
        // The offsets are comparable because the service stores prompt matches in source offsets.
        // If no composer match has exactly this range, none becomes active.
        if (highlight.start == current->start && highlight.end == current->end) {
            highlight.isActive = true;
            break;
        }
    }
    return highlights;
}

std::vector<TextMatchHighlight> WorkspaceEntryHighlights::fullText(const WorkspaceSearchHighlightService& highlights,
                                                                   const QString& entryId, const EditedText& text)
{
    std::vector<TextMatchHighlight> result;
    for (const WorkspaceSearchHighlightEntryMatch& match : highlights.entryMatches(entryId, text)) {
        result.push_back({match.start, match.end, false, match.isModified});
    }
    return result;
}

std::vector<TextMatchHighlight> WorkspaceEntryHighlights::resolved(const QString& entryId,
                                                                   const WorkspaceQuickSearchService& quickSearch,
                                                                   const WorkspaceSearchHighlightService& highlights,
                                                                   const EditedText& text)
{
    // Visibility alone decides: an open find-in-view with an empty query shows no highlights, not
    // the full-text ones.
    if (quickSearch.isVisible()) {
        return WorkspaceEntryHighlights::quickSearch(quickSearch, entryId);
    }
    return fullText(highlights, entryId, text);
}

void WorkspaceEntryHighlights::showInComposer(ComposerTextController& composer,
                                              const std::vector<TextMatchHighlight>& highlights)
{
    QList<TextRange> ranges;
    QList<bool> modified;
    std::optional<int> active;
    ranges.reserve(qsizetype(highlights.size()));
    modified.reserve(qsizetype(highlights.size()));
    for (const TextMatchHighlight& highlight : highlights) {
        if (highlight.isActive && !active) {
            // Taken before the append, the size is the index this highlight is about to get: with
            // one range already added, the active one is 1.
            active = int(ranges.size());
        }
        ranges.append({highlight.start, highlight.end});
        modified.append(highlight.isModified);
    }
    composer.setSearchHighlights(ranges, active, modified, true);
}

QString WorkspaceEntryHighlights::stripMarks(QString text)
{
    return text.remove(QStringLiteral("<mark>")).remove(QStringLiteral("</mark>"));
}

} // namespace quillory
