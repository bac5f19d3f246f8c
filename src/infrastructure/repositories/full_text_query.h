#pragma once

#include <QString>

namespace quillory {

// The FTS5 match expression of a search-box query: every word of the query as a quoted phrase,
// a prefix phrase unless whole words are asked for, joined by spaces (all words must match).
// Everything but word characters is dropped, so no operator or quote of the user reaches FTS5.
class FullTextQuery {
public:
    FullTextQuery() = delete;

    static QString expression(const QString& query, bool wholeWord);
};

} // namespace quillory
