#pragma once

#include "application/search/workspace_quick_search_sidebar_scope.h"
#include "application/search/workspace_search_results_organizer_config.h"
#include "application/search/workspace_search_results_view_data.h"
#include "domain/models/conversation_summary.h"
#include "domain/models/snippet_search_result.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class SearchResultPreviewWindow;
class WorkspaceSearchService;

// What the sidebar's list area shows while a query is entered: a spinner while the search runs,
// its error, "No matches", or the prompt and task hits organised like the task list ("Tasks",
// "N found") followed by the snippet hits ("Snippets", "M found"). It also gives find-in-view the
// texts of the result tiles, in display order.
struct SidebarSearchResultsContent {
    enum class State { searching, error, noMatches, results };

    State state = State::noMatches;
    // The error text, or "No matches".
    QString message;
    WorkspaceSearchResultsViewData tasks;
    std::vector<SnippetSearchResult> snippets;

    static inline const QString noMatchesText = QStringLiteral("No matches");

    // `summaries` are the visible tasks in list order, none until the library delivered them (hits
    // are then shown from their own texts). Only the tasks of `projectFilter` count when one is set.
    // `grouping` gives the search mode's grouping, separators and collapsed groups; the order,
    // the status filter and whether stale hits stay are taken from the search and the summaries.
    static SidebarSearchResultsContent resolve(const WorkspaceSearchService& search,
                                               const std::shared_ptr<const std::vector<ConversationSummary>>& summaries,
                                               const std::optional<QString>& projectFilter,
                                               WorkspaceSearchResultsOrganizerConfig grouping);

    // What resolve() makes of a search that is neither running nor failed, from values alone, so
    // that it may run on any thread.
    static SidebarSearchResultsContent
    organized(std::shared_ptr<const std::vector<DialogSearchResult>> hits, std::vector<SnippetSearchResult> snippets,
              const ConversationStatusFilter& statusFilter,
              const std::shared_ptr<const std::vector<ConversationSummary>>& summaries,
              const std::optional<QString>& projectFilter, WorkspaceSearchResultsOrganizerConfig grouping);

    bool hasResults() const { return tasks.resultCount > 0 || !snippets.empty(); }
    QString snippetsCountLabel() const;

    // The texts of the tiles shown (not those hidden in collapsed groups), for find-in-view; empty
    // unless results are shown. A hit whose preview `previews` has not read yet offers its title.
    WorkspaceQuickSearchSidebarScope quickSearchScope(const SearchResultPreviewWindow& previews) const;

    // The key of a result tile, by which find-in-view scrolls it into view.
    static QString dialogResultRevealId(const DialogSearchResult& result);
    static QString snippetResultRevealId(const SnippetSearchResult& result);

    bool operator==(const SidebarSearchResultsContent&) const = default;
};

} // namespace quillory
