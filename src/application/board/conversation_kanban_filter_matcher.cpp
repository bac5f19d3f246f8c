/*
 * Grades one task against the filters: project and status first, then the query, so a task out of
 * scope costs no text work. The query and the task's texts go through the same normalising and
 * lowering before they are compared.
 */
#include "application/board/conversation_kanban_filter_matcher.h"

#include "core/utils/text_normalizer.h"

namespace quillory {

// `loweredQuery_` is made from `filters_`, not from the moved-from parameter, so `filters_` must
// stay declared before it.
ConversationKanbanFilterMatcher::ConversationKanbanFilterMatcher(ConversationKanbanFilters filters)
    : filters_(std::move(filters))
    , loweredQuery_(filters_.normalizedQuery().toLower())
{
}

ConversationKanbanFilterMatch ConversationKanbanFilterMatcher::match(const ConversationSummary& summary) const
{
    if (!isScoped(summary)) {
        return ConversationKanbanFilterMatch::outside;
    }
    return matchesQuery(summary) ? ConversationKanbanFilterMatch::visible : ConversationKanbanFilterMatch::scoped;
}

bool ConversationKanbanFilterMatcher::isScoped(const ConversationSummary& summary) const
{
    // With no project chosen, the status alone decides.
    if (filters_.projectId && summary.projectId != *filters_.projectId) {
        return false;
    }
    return filters_.statusFilter.isSelected(summary.status);
}

bool ConversationKanbanFilterMatcher::matchesQuery(const ConversationSummary& summary) const
{
    if (loweredQuery_.isEmpty()) {
        return true;
    }
    // An untitled task is found through its fallback title "Untitled task".
    return matchesText(summary.explicitTitleOrFallback()) || matchesText(summary.derivedTitle) ||
           matchesText(summary.taskNotes) || matchesText(summary.previewText) || matchesText(summary.projectName);
}

bool ConversationKanbanFilterMatcher::matchesText(const QString& text) const
{
    // `matchesQuery` has ruled out an empty query, so an empty text can't contain it.
    if (text.isEmpty()) {
        return false;
    }
    return TextNormalizer::normalizeComparableText(text).toLower().contains(loweredQuery_);
}

} // namespace quillory
