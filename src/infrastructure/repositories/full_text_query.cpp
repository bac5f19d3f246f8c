/*
 * Builds a full-text expression from the words the workspace tokenizer finds.
 */
#include "infrastructure/repositories/full_text_query.h"

#include "core/utils/workspace_search_matcher.h"

#include <QStringList>

namespace quillory {

QString FullTextQuery::expression(const QString& query, bool wholeWord)
{
    QStringList phrases;
    for (const WorkspaceSearchTokenSpan& token : WorkspaceSearchMatcher::tokenize(query)) {
        // The words fix log give "fix"* "log"*, or "fix" "log" for whole words.
        phrases << QLatin1Char('"') + token.text + (wholeWord ? QStringLiteral("\"") : QStringLiteral("\"*"));
    }
    return phrases.isEmpty() ? QStringLiteral("\"\"") : phrases.join(QLatin1Char(' '));
}

} // namespace quillory
