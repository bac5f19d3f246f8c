#pragma once

#include "core/utils/search_cancellation.h"
#include "core/utils/workspace_search_records.h"
#include "domain/models/dialog_search_preview.h"
#include "domain/models/dialog_search_result.h"
#include "infrastructure/repositories/search_scope.h"

#include <vector>

namespace quillory {

class SqliteConnection;

// The prompt stage of the search box: the prompts the full-text index finds, best first. Without
// case sensitivity the index's ranking is the result, and its marked excerpts are read apart, for
// the hits a list shows (an excerpt shapes its prompt's text, which for a search that finds most
// of the library would cost many times the search); with it, the index only proposes candidates
// (it ignores case) and the matcher keeps those that match with case, with excerpts of its own.
class DialogFullTextSearch {
public:
    DialogFullTextSearch() = delete;

    // The hits without their previews, each with its index row.
    static std::vector<DialogSearchResult> rankedHits(SqliteConnection& connection, const QString& matchExpression,
                                                      const SearchScope& scope);
    // The marked excerpts of the hits at `indexRows`, in no particular order; a row the expression
    // no longer matches (the prompt changed or went since) has none.
    static std::vector<DialogSearchPreview> previews(SqliteConnection& connection, const QString& matchExpression,
                                                     const std::vector<qint64>& indexRows);
    // Reads every candidate in rank order in one pass and checks the cancellation between pages.
    static std::vector<DialogSearchResult> caseSensitiveHits(SqliteConnection& connection,
                                                             const QString& matchExpression,
                                                             const QList<WorkspaceSearchChunk>& chunks, bool wholeWord,
                                                             const SearchScope& scope,
                                                             const SearchCancellation& cancellation);

    // The statement of rankedHits: ?1 the match expression, ?2 the project, ?3 the task ids.
    static const QString& rankedHitsSql();
    // The statement of previews: ?1 the match expression, ?2 the index rows as a JSON array.
    static const QString& previewsSql();
};

} // namespace quillory
