/*
 * Filters a task list in two passes: the first keeps pointers to the tasks within project and
 * status, the second narrows those by the query. Both ask one matcher built for the run, and the
 * counts are read off the two lists. The same counts can also be moved one task at a time from a
 * match result.
 */
#include "application/board/conversation_kanban_filter_engine.h"

namespace quillory {

ConversationKanbanFilterResult ConversationKanbanFilterEngine::apply(const std::vector<ConversationSummary>& summaries,
                                                                     const ConversationKanbanFilters& filters)
{
    ConversationKanbanFilterResult result{.filters = filters, .totalCount = int(summaries.size())};
    const ConversationKanbanFilterMatcher matcher(filters);
    result.scopedSummaries.reserve(summaries.size());
    for (const ConversationSummary& summary : summaries) {
        if (matcher.isScoped(summary)) {
            result.scopedSummaries.push_back(&summary);
        }
    }
    // Without a query the scoped list is the visible list, and no task text is looked at.
    if (!filters.hasQuery()) {
        result.visibleSummaries = result.scopedSummaries;
        return result;
    }
    for (const ConversationSummary* summary : result.scopedSummaries) {
        if (matcher.matchesQuery(*summary)) {
            result.visibleSummaries.push_back(summary);
        }
    }
    return result;
}

ConversationKanbanFilterCounts ConversationKanbanFilterResult::counts() const
{
    return {.filters = filters,
            .totalCount = totalCount,
            .scopedCount = int(scopedSummaries.size()),
            .visibleCount = int(visibleSummaries.size())};
}

void ConversationKanbanFilterCounts::count(ConversationKanbanFilterMatch match, int sign)
{
    // The counts nest: a visible task moves all three, an outside one just the total.
    totalCount += sign;
    if (match != ConversationKanbanFilterMatch::outside) {
        scopedCount += sign;
    }
    if (match == ConversationKanbanFilterMatch::visible) {
        visibleCount += sign;
    }
}

} // namespace quillory
