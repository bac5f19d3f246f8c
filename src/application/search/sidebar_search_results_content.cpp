/*
 * Turns the state of a search into the content of the sidebar's list area, and that content into
 * texts for find-in-view. resolve() settles the running and the failed search and passes finished
 * results to organized(), which completes the grouping, has the task entries built and falls back
 * to the no-matches state. quickSearchScope() then walks the entries and snippets of that content
 * and gives each tile a title text and a preview text under one reveal id.
 */
#include "application/search/sidebar_search_results_content.h"

#include "application/search/search_result_preview_window.h"
#include "application/search/workspace_entry_highlights.h"
#include "application/search/workspace_search_highlight_service.h"
#include "application/search/workspace_search_results_organizer.h"
#include "application/services/search/workspace_search_service.h"

namespace quillory {

SidebarSearchResultsContent SidebarSearchResultsContent::resolve(
    const WorkspaceSearchService& search, const std::shared_ptr<const std::vector<ConversationSummary>>& summaries,
    const std::optional<QString>& projectFilter, WorkspaceSearchResultsOrganizerConfig grouping)
{
    // Tested before the error, so a running search shows as searching even if an error text is
    // set.
    if (search.isSearching()) {
        return {.state = State::searching};
    }
    if (search.errorText()) {
        return {.state = State::error, .message = *search.errorText()};
    }
    return organized(search.sharedDialogResults(), search.snippetResults(), search.conversationStatusFilter(),
                     summaries, projectFilter, std::move(grouping));
}

SidebarSearchResultsContent SidebarSearchResultsContent::organized(
    std::shared_ptr<const std::vector<DialogSearchResult>> hits, std::vector<SnippetSearchResult> snippets,
    const ConversationStatusFilter& statusFilter,
    const std::shared_ptr<const std::vector<ConversationSummary>>& summaries,
    const std::optional<QString>& projectFilter, WorkspaceSearchResultsOrganizerConfig grouping)
{
    // Whatever the caller put into the ordering, the status filter and the stale setting is
    // overwritten here.
    grouping.orderingMode = grouping.isPriorityGroupingEnabled ? WorkspaceSearchResultsOrderingMode::repository
                                                               : WorkspaceSearchResultsOrderingMode::classic;
    grouping.statusFilter = statusFilter;
    // Only a null pointer means that the tasks are not known yet. An empty list is a known one,
    // and stale hits are then left out.
    grouping.includeStaleResults = summaries == nullptr;
    SidebarSearchResultsContent content{
        .state = State::results,
        .tasks = WorkspaceSearchResultsOrganizer::build(grouping, WorkspaceSearchResultsTasks(summaries, projectFilter),
                                                        std::move(hits)),
        .snippets = std::move(snippets),
    };
    // Snippets alone are enough: no task hits and two snippets stay results, none of either
    // becomes noMatches.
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
    // The prefix differs from that of the snippets, so a hit and a snippet with equal stable keys
    // still get different ids.
    return QStringLiteral("workspace-search-dialog:") + result.stableKey();
}

QString SidebarSearchResultsContent::snippetResultRevealId(const SnippetSearchResult& result)
{
    return QStringLiteral("workspace-search-snippet:") + result.stableKey();
}

WorkspaceQuickSearchSidebarScope
SidebarSearchResultsContent::quickSearchScope(const SearchResultPreviewWindow& previews) const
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
        // An entry that is not a separator must hold a tile; it is dereferenced unchecked.
        const WorkspaceSearchDialogTileData& tile = *entry.tile;
        const DialogSearchResult& result = tile.result();
        const QString key = result.stableKey();
        const QString revealId = dialogResultRevealId(result);
        scope.resultEntries.push_back({WorkspaceSearchHighlightService::dialogResultTitleEntryId(key), revealId,
                                       tile.title(), result.conversationId,
                                       WorkspaceQuickSearchTarget::conversationCardTitle});
        // resultIndex counts in the hit list, so `previews` must have been given the same list.
        // The marks are stripped so that they do not get into the searched text. An unread preview
        // still adds its entry, with an empty text.
        scope.resultEntries.push_back({WorkspaceSearchHighlightService::dialogResultPreviewEntryId(key), revealId,
                                       WorkspaceEntryHighlights::stripMarks(previews.markedPreview(tile.resultIndex)),
                                       result.conversationId, WorkspaceQuickSearchTarget::conversationCardPreview});
    }
    // Snippets bring their preview along and belong to no conversation, hence the nullopt. Two
    // tiles and one snippet make six entries in all.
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
