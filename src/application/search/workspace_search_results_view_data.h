#pragma once

#include "application/search/workspace_search_results_entry.h"

#include <QString>

#include <memory>
#include <vector>

namespace quillory {

// The organised results: the rows in display order and the number of hits, counting those
// hidden in collapsed groups (separators are not counted). The tiles point into the hits and the
// task summaries they were organised from, which the view data keeps.
struct WorkspaceSearchResultsViewData {
    std::vector<WorkspaceSearchResultsEntry> entries;
    int resultCount = 0;
    std::shared_ptr<const std::vector<DialogSearchResult>> results;
    std::shared_ptr<const void> tasks;

    // "Tasks" header's count: "3 found".
    QString countLabel() const { return QString::number(resultCount) + QStringLiteral(" found"); }

    bool operator==(const WorkspaceSearchResultsViewData& other) const
    {
        return entries == other.entries && resultCount == other.resultCount;
    }
};

} // namespace quillory
