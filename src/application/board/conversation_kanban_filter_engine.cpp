#include "application/board/conversation_kanban_filter_engine.h"

#include "core/utils/text_normalizer.h"

namespace quillory {

ConversationKanbanFilterResult ConversationKanbanFilterEngine::apply(const std::vector<ConversationSummary>& summaries,
                                                                     const ConversationKanbanFilters& filters)
{
    ConversationKanbanFilterResult result{.filters = filters, .totalCount = int(summaries.size())};
    for (const ConversationSummary& summary : summaries) {
        if (matchesScope(summary, filters)) {
            result.scopedSummaries.push_back(summary);
        }
    }
    const QString loweredQuery = filters.normalizedQuery().toLower();
    if (loweredQuery.isEmpty()) {
        result.visibleSummaries = result.scopedSummaries;
        return result;
    }
    for (const ConversationSummary& summary : result.scopedSummaries) {
        if (matchesQuery(summary, loweredQuery)) {
            result.visibleSummaries.push_back(summary);
        }
    }
    return result;
}

bool ConversationKanbanFilterEngine::isScoped(const ConversationSummary& summary,
                                              const ConversationKanbanFilters& filters)
{
    return matchesScope(summary, filters);
}

bool ConversationKanbanFilterEngine::isVisible(const ConversationSummary& summary,
                                               const ConversationKanbanFilters& filters)
{
    if (!matchesScope(summary, filters)) {
        return false;
    }
    const QString loweredQuery = filters.normalizedQuery().toLower();
    return loweredQuery.isEmpty() || matchesQuery(summary, loweredQuery);
}

ConversationKanbanFilterCounts ConversationKanbanFilterResult::counts() const
{
    return {.filters = filters,
            .totalCount = totalCount,
            .scopedCount = int(scopedSummaries.size()),
            .visibleCount = int(visibleSummaries.size())};
}

void ConversationKanbanFilterCounts::follow(const ConversationSummary* before, const ConversationSummary* after)
{
    for (const auto& [summary, sign] : {std::pair{before, -1}, std::pair{after, 1}}) {
        if (summary == nullptr) {
            continue;
        }
        totalCount += sign;
        if (ConversationKanbanFilterEngine::isScoped(*summary, filters)) {
            scopedCount += sign;
            if (ConversationKanbanFilterEngine::isVisible(*summary, filters)) {
                visibleCount += sign;
            }
        }
    }
}

bool ConversationKanbanFilterEngine::matchesScope(const ConversationSummary& summary,
                                                  const ConversationKanbanFilters& filters)
{
    if (filters.projectId && summary.projectId != *filters.projectId) {
        return false;
    }
    return filters.statusFilter.isSelected(summary.status);
}

bool ConversationKanbanFilterEngine::matchesQuery(const ConversationSummary& summary, const QString& loweredQuery)
{
    // An untitled task is found through its fallback title "Untitled task".
    return matchesText(summary.explicitTitleOrFallback(), loweredQuery) ||
           matchesText(summary.derivedTitle, loweredQuery) || matchesText(summary.taskNotes, loweredQuery) ||
           matchesText(summary.previewText, loweredQuery) || matchesText(summary.projectName, loweredQuery);
}

bool ConversationKanbanFilterEngine::matchesText(const QString& text, const QString& loweredQuery)
{
    if (text.isEmpty()) {
        return false;
    }
    return TextNormalizer::normalizeComparableText(text).toLower().contains(loweredQuery);
}

} // namespace quillory
