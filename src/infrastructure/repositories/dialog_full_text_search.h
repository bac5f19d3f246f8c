#pragma once

#include "core/utils/search_cancellation.h"
#include "core/utils/workspace_search_records.h"
#include "domain/models/dialog_search_result.h"
#include "infrastructure/repositories/search_scope.h"

#include <vector>

namespace quillory {

class SqliteConnection;

// The prompt stage of the search box: the prompts the full-text index finds, best first. Without
// case sensitivity the index's ranking and marked excerpts are the result; with it, the index
// only proposes candidates (it ignores case) and the matcher keeps those that match with case.
class DialogFullTextSearch {
public:
    DialogFullTextSearch() = delete;

    static std::vector<DialogSearchResult> rankedHits(SqliteConnection& connection, const QString& matchExpression,
                                                      const SearchScope& scope);
    // Reads every candidate in rank order in one pass and checks the cancellation between pages.
    static std::vector<DialogSearchResult> caseSensitiveHits(SqliteConnection& connection,
                                                             const QString& matchExpression,
                                                             const QList<WorkspaceSearchChunk>& chunks, bool wholeWord,
                                                             const SearchScope& scope,
                                                             const SearchCancellation& cancellation);

    // The statement of rankedHits: ?1 the match expression, ?2 the project, ?3 the task ids.
    static const QString& rankedHitsSql();
};

} // namespace quillory
