/*
 * Gives a task its display title by trimming the stored one, so a missing title and a blank one
 * both end as the same fallback.
 */
#include "domain/models/conversation_summary.h"

#include "core/utils/text_normalizer.h"

namespace quillory {

QString ConversationSummary::explicitTitleOrFallback() const
{
    return titleOrFallback(rawTitle);
}

QString ConversationSummary::titleOrFallback(const std::optional<QString>& storedTitle)
{
    const QString title = storedTitle ? TextNormalizer::trim(*storedTitle) : QString();
    return title.isEmpty() ? QStringLiteral("Untitled task") : title;
}

} // namespace quillory
