#pragma once

#include "core/utils/search_cancellation.h"
#include "domain/models/dialog_search_result.h"
#include "infrastructure/repositories/search_scope.h"

#include <QRegularExpression>

#include <vector>

namespace quillory {

class SqliteConnection;

// A regular expression run over every visible prompt of the scope (body, task title, tags,
// project name, in that order) without the full-text index. It runs on the database worker, as
// one pass over the prompts that looks at the cancellation between pages.
class DialogRegexSearch {
public:
    DialogRegexSearch() = delete;

    // Prompt hits only, ordered by field, match start, then newest update first.
    static std::vector<DialogSearchResult> dialogHits(SqliteConnection& connection,
                                                      const QRegularExpression& expression, const SearchScope& scope,
                                                      const SearchCancellation& cancellation);
};

} // namespace quillory
