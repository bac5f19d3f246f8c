#pragma once

#include "application/search/workspace_quick_search_target.h"

#include <QString>

#include <optional>

namespace quillory {

// One find-in-view match in the service's ordered list: the code units [start, end) of the text
// of entry `entryId`.
struct WorkspaceQuickSearchMatch {
    QString entryId;
    WorkspaceQuickSearchTarget target = WorkspaceQuickSearchTarget::conversationCardTitle;
    int start = 0;
    int end = 0;
    int globalIndex = 0;
    std::optional<QString> conversationId;
    std::optional<QString> dialogId;
    std::optional<QString> sidebarResultRevealId;

    // "dialog-text:d1:4:9": names the same match across recomputes.
    QString stableKey() const
    {
        return entryId + QLatin1Char(':') + QString::number(start) + QLatin1Char(':') + QString::number(end);
    }

    bool operator==(const WorkspaceQuickSearchMatch&) const = default;
};

// A match as its entry sees it.
struct WorkspaceQuickSearchEntryMatch {
    int start = 0;
    int end = 0;
    int globalIndex = 0;
    bool isModified = false;

    bool operator==(const WorkspaceQuickSearchEntryMatch&) const = default;
};

} // namespace quillory
