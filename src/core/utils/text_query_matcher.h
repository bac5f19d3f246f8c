#pragma once

#include "core/utils/text_query_match_records.h"

namespace quillory {

// The find-in-view matcher: a query found in one on-screen text literally (occurrences may
// overlap) or as a regular expression, optionally as whole words. Unlike the search box's
// matcher it knows no words of the query: the query is one string.
class TextQueryMatcher {
public:
    TextQueryMatcher() = delete;

    static inline const QString invalidRegexError = QStringLiteral("Invalid regular expression");

    static TextQueryMatchResult findMatches(const QString& text, const TextQueryMatchOptions& options,
                                            const QString& query);
};

} // namespace quillory
