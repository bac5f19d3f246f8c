#pragma once

#include "core/conversation_status_filter.h"

#include <QSet>
#include <QString>

namespace quillory {

// How the result tiles are sorted: by where their task stands in the caller's task list (the
// order under priority grouping), or pinned first, then latest activity, then title.
enum class WorkspaceSearchResultsOrderingMode { repository, classic };

// The grouping of the results, taken from the task list so a hit stands where its task would.
struct WorkspaceSearchResultsOrganizerConfig {
    WorkspaceSearchResultsOrderingMode orderingMode = WorkspaceSearchResultsOrderingMode::classic;
    ConversationStatusFilter statusFilter = ConversationStatusFilter::all();
    bool isStatusGroupingEnabled = false;
    bool isPriorityGroupingEnabled = false;
    bool showStatusSeparators = true;
    bool showPrioritySeparators = true;
    QSet<QString> collapsedStatuses;
    QSet<QString> collapsedDoneDayKeys;
    // Keep hits whose task has no summary: only while the caller's summaries are still loading.
    bool includeStaleResults = false;

    bool operator==(const WorkspaceSearchResultsOrganizerConfig&) const = default;
};

} // namespace quillory
