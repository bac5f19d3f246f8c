#pragma once

#include "domain/models/conversation_summary.h"
#include "domain/models/dialog_search_result.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillory {

// One prompt or task hit as the result list shows it: the task's live summary where the sidebar
// has one, the hit's own texts otherwise (a stale hit, whose task the lists no longer hold).
struct WorkspaceSearchDialogTileData {
    DialogSearchResult result;
    // Where the search ranked the hit.
    int resultIndex = 0;
    // Where the hit's task stands in the caller's ordered task list; none when it is not there.
    std::optional<int> repositoryIndex;
    QString title;
    QString status;
    QString projectName;
    // The hit's preview, possibly with the "<mark>" and "</mark>" of the full-text index.
    QString preview;
    std::optional<ConversationSummary> summary;

    // Throws StateError for a hit without a summary unless stale hits are included.
    static WorkspaceSearchDialogTileData resolve(const std::optional<ConversationSummary>& summary,
                                                 std::optional<int> repositoryIndex, bool includeStale, int resultIndex,
                                                 const DialogSearchResult& result);

    // 0 for a stale hit, so it sorts after every task with a summary.
    qint64 effectiveLastActivityAt() const;
    qint64 effectiveCompletedAt() const;
    QString titleSortKey() const { return title.toLower(); }
    // 1 to 5; 3 for a stale hit or a priority out of range.
    int priority() const;
    bool pinned() const { return summary && summary->pinned; }

    bool operator==(const WorkspaceSearchDialogTileData&) const = default;
};

} // namespace quillory
