#pragma once

#include "core/utils/search_cancellation.h"
#include "domain/models/snippet_search_result.h"

#include <vector>

namespace quillory {

class SqliteConnection;

// Snippets for the search box, at most 16: ranked by the full-text index, checked with case by
// the matcher when case matters, or found literally among the 64 most recently updated snippets
// when the query holds no word character.
class SnippetTextSearch {
public:
    SnippetTextSearch() = delete;

    static constexpr int kMaxHits = 16;

    static std::vector<SnippetSearchResult> search(SqliteConnection& connection, const QString& query,
                                                   bool caseSensitive, bool wholeWord,
                                                   const SearchCancellation& cancellation);
};

} // namespace quillory
