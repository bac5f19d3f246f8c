/*
 * Normalises the query with the function the matcher applies to task texts.
 */
#include "application/board/conversation_kanban_filters.h"

#include "core/utils/text_normalizer.h"

namespace quillory {

QString ConversationKanbanFilters::normalizedQuery() const
{
    return TextNormalizer::normalizeComparableText(query);
}

} // namespace quillory
