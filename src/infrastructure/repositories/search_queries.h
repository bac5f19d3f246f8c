#pragma once

#include "core/utils/search_cancellation.h"
#include "domain/models/dialog_search_preview.h"
#include "domain/models/dialog_search_result.h"
#include "domain/models/snippet_search_result.h"

#include <QRegularExpression>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace quillory {

// The searches behind the search box and the tag search, as the services that drive them see
// them (SearchRepository answers them; tests substitute their own). Every call reads only; a
// scan that `cancellation` calls off fails with SearchSupersededError at its next page.
class SearchQueries {
public:
    virtual ~SearchQueries() = default;

    // Prompt hits ranked, then tasks whose current title matches though none of their prompts
    // did, then tasks without a visible prompt. A query without word characters is searched
    // literally; one with a double quote and a word finds nothing.
    virtual QCoro::Task<std::vector<DialogSearchResult>> searchDialogs(QString query, bool caseSensitive,
                                                                       std::optional<QStringList> conversationIds,
                                                                       std::optional<QString> projectId, bool wholeWord,
                                                                       SearchCancellation cancellation) = 0;
    // The marked previews of full-text hits of searchDialogs(query, false, ..., wholeWord) by their
    // index rows; a row that the query no longer matches has none.
    virtual QCoro::Task<std::vector<DialogSearchPreview>> searchDialogPreviews(QString query, bool wholeWord,
                                                                               std::vector<qint64> indexRows) = 0;
    // At most 16 snippet hits.
    virtual QCoro::Task<std::vector<SnippetSearchResult>>
    searchSnippets(QString query, bool caseSensitive, bool wholeWord, SearchCancellation cancellation) = 0;
    // The expression over every visible prompt, then over tasks without a visible prompt.
    virtual QCoro::Task<std::vector<DialogSearchResult>>
    searchDialogsByRegex(QRegularExpression expression, std::optional<QStringList> conversationIds,
                         std::optional<QString> projectId, SearchCancellation cancellation) = 0;
    virtual QCoro::Task<std::vector<DialogSearchResult>> searchDialogsByTagIds(QStringList tagIds,
                                                                               std::optional<QString> projectId) = 0;
};

} // namespace quillory
