#include "domain/models/conversation_summary.h"

#include "core/utils/text_normalizer.h"

namespace quillory {

QString ConversationSummary::explicitTitleOrFallback() const
{
    const QString title = rawTitle ? TextNormalizer::trim(*rawTitle) : QString();
    return title.isEmpty() ? QStringLiteral("Untitled task") : title;
}

} // namespace quillory
