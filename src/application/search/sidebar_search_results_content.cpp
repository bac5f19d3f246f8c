#include "application/search/sidebar_search_results_content.h"

#include "application/search/workspace_entry_highlights.h"
#include "application/search/workspace_search_highlight_service.h"
#include "application/search/workspace_search_results_organizer.h"
#include "application/services/search/workspace_search_service.h"

#include <QHash>

namespace quillory {

SidebarSearchResultsContent SidebarSearchResultsContent::resolve(
    const WorkspaceSearchService& search, const std::optional<std::vector<ConversationSummary>>& summaries,
    const std::optional<QString>& projectFilter, WorkspaceSearchResultsOrganizerConfig grouping)
{
    if (search.isSearching()) {
        return {.state = State::searching};
    }
    if (search.errorText()) {
        return {.state = State::error, .message = *search.errorText()};
    }
    QHash<QString, ConversationSummary> byId;
    QHash<QString, int> positions;
    if (summaries) {
        for (const ConversationSummary& summary : *summaries) {
            if (projectFilter && summary.projectId != *projectFilter) {
                continue;
            }
            positions.insert(summary.id, int(positions.size()));
            byId.insert(summary.id, summary);
        }
    }
    grouping.orderingMode = grouping.isPriorityGroupingEnabled ? WorkspaceSearchResultsOrderingMode::repository
                                                               : WorkspaceSearchResultsOrderingMode::classic;
    grouping.statusFilter = search.conversationStatusFilter();
    grouping.includeStaleResults = !summaries.has_value();
    SidebarSearchResultsContent content{
        .state = State::results,
        .tasks = WorkspaceSearchResultsOrganizer::build(grouping, positions, byId, search.dialogResults()),
        .snippets = search.snippetResults(),
    };
    if (!content.hasResults()) {
        content.state = State::noMatches;
        content.message = noMatchesText;
    }
    return content;
}

QString SidebarSearchResultsContent::snippetsCountLabel() const
{
    return QString::number(snippets.size()) + QStringLiteral(" found");
}

QString SidebarSearchResultsContent::dialogResultRevealId(const DialogSearchResult& result)
{
    return QStringLiteral("workspace-search-dialog:") + result.stableKey();
}

QString SidebarSearchResultsContent::snippetResultRevealId(const SnippetSearchResult& result)
{
    return QStringLiteral("workspace-search-snippet:") + result.stableKey();
}

WorkspaceQuickSearchSidebarScope SidebarSearchResultsContent::quickSearchScope() const
{
    WorkspaceQuickSearchSidebarScope scope;
    if (state != State::results) {
        return scope;
    }
    // The ids are the highlight service's, so one id names the same text for both kinds of match.
    for (const WorkspaceSearchResultsEntry& entry : tasks.entries) {
        if (entry.isSeparator()) {
            continue;
        }
        const WorkspaceSearchDialogTileData& tile = *entry.tile;
        const QString key = tile.result.stableKey();
        const QString revealId = dialogResultRevealId(tile.result);
        scope.resultEntries.push_back({WorkspaceSearchHighlightService::dialogResultTitleEntryId(key), revealId,
                                       tile.title, tile.result.conversationId,
                                       WorkspaceQuickSearchTarget::conversationCardTitle});
        scope.resultEntries.push_back({WorkspaceSearchHighlightService::dialogResultPreviewEntryId(key), revealId,
                                       WorkspaceEntryHighlights::stripMarks(tile.preview), tile.result.conversationId,
                                       WorkspaceQuickSearchTarget::conversationCardPreview});
    }
    for (const SnippetSearchResult& snippet : snippets) {
        const QString revealId = snippetResultRevealId(snippet);
        scope.resultEntries.push_back({WorkspaceSearchHighlightService::snippetResultTitleEntryId(snippet.snippetId),
                                       revealId, snippet.title, std::nullopt,
                                       WorkspaceQuickSearchTarget::conversationCardTitle});
        scope.resultEntries.push_back({WorkspaceSearchHighlightService::snippetResultPreviewEntryId(snippet.snippetId),
                                       revealId, WorkspaceEntryHighlights::stripMarks(snippet.preview), std::nullopt,
                                       WorkspaceQuickSearchTarget::conversationCardPreview});
    }
    return scope;
}

} // namespace quillory
