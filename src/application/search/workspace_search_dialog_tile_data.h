#pragma once

#include "domain/models/conversation_summary.h"
#include "domain/models/dialog_search_result.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillory {

// One prompt or task hit as the result list shows it: the task's live summary where the caller
// has one, the hit's own texts otherwise (a stale hit, whose task the lists no longer hold).
//
// A tile points to its hit and its task's summary instead of copying them: a search that finds
// most of the library makes tens of thousands of tiles. The organised results that hold the
// tiles keep what they point to (WorkspaceSearchResultsViewData).
struct WorkspaceSearchDialogTileData {
    const DialogSearchResult* hit = nullptr;
    // Where the search ranked the hit.
    int resultIndex = 0;
    // Where the hit's task stands in the caller's ordered task list; none when it is not there.
    std::optional<int> repositoryIndex;
    // The task's summary; null for a stale hit.
    const ConversationSummary* summary = nullptr;

    // Throws StateError for a hit without a summary unless stale hits are included.
    static WorkspaceSearchDialogTileData resolve(const ConversationSummary* summary, std::optional<int> repositoryIndex,
                                                 bool includeStale, int resultIndex, const DialogSearchResult& hit);

    const DialogSearchResult& result() const { return *hit; }
    const QString& title() const { return summary ? summary->derivedTitle : hit->conversationTitle; }
    const QString& status() const { return summary ? summary->status : hit->status; }
    const QString& projectName() const { return summary ? summary->projectName : hit->projectName; }
    // The hit's preview, possibly with the "<mark>" and "</mark>" of the full-text index; empty
    // for a hit whose preview is read from the index when shown (DialogSearchResult::indexRow).
    const QString& preview() const { return hit->preview; }

    // 0 for a stale hit, so it sorts after every task with a summary.
    qint64 effectiveLastActivityAt() const;
    qint64 effectiveCompletedAt() const;
    // 1 to 5; 3 for a stale hit or a priority out of range.
    int priority() const;
    bool pinned() const { return summary != nullptr && summary->pinned; }

    // The same hit of the same task at the same place: tiles of one organised result compare by
    // what they point to.
    bool operator==(const WorkspaceSearchDialogTileData&) const = default;
};

} // namespace quillory
