#pragma once

#include "application/search/workspace_search_results_entry.h"

#include <QString>

#include <vector>

namespace quillory {

// The organised results: the rows in display order and the number of hits, counting those
// hidden in collapsed groups (separators are not counted).
struct WorkspaceSearchResultsViewData {
    std::vector<WorkspaceSearchResultsEntry> entries;
    int resultCount = 0;

    // "Tasks" header's count: "3 found".
    QString countLabel() const { return QString::number(resultCount) + QStringLiteral(" found"); }

    bool operator==(const WorkspaceSearchResultsViewData&) const = default;
};

} // namespace quillory
