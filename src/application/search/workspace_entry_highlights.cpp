#include "application/search/workspace_entry_highlights.h"

#include "application/search/workspace_quick_search_service.h"
#include "application/search/workspace_search_highlight_service.h"

namespace quillory {

std::vector<TextMatchHighlight> WorkspaceEntryHighlights::quickSearch(const WorkspaceQuickSearchService& quickSearch,
                                                                      const QString& entryId)
{
    const std::optional<WorkspaceQuickSearchMatch> current = quickSearch.currentMatch();
    std::vector<TextMatchHighlight> highlights;
    for (const WorkspaceQuickSearchEntryMatch& match : quickSearch.entryMatches(entryId)) {
        highlights.push_back(
            {match.start, match.end, current && current->globalIndex == match.globalIndex, match.isModified});
    }
    return highlights;
}

std::vector<TextMatchHighlight> WorkspaceEntryHighlights::fullText(const WorkspaceSearchHighlightService& highlights,
                                                                   const QString& entryId, const QString& text)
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
                                                                   const QString& text)
{
    if (quickSearch.isVisible()) {
        return WorkspaceEntryHighlights::quickSearch(quickSearch, entryId);
    }
    return fullText(highlights, entryId, text);
}

QString WorkspaceEntryHighlights::stripMarks(QString text)
{
    return text.remove(QStringLiteral("<mark>")).remove(QStringLiteral("</mark>"));
}

} // namespace quillory
