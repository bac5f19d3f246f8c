/*
 * Makes the tile of a search hit and works out the values by which a tile with a task summary and
 * a stale one can be treated alike. Each getter asks the summary first and has a fixed fallback
 * when there is none.
 */
#include "application/search/workspace_search_dialog_tile_data.h"

#include "core/conversation_priority.h"
#include "core/quillory_error.h"

namespace quillory {

WorkspaceSearchDialogTileData WorkspaceSearchDialogTileData::resolve(const ConversationSummary* summary,
                                                                     std::optional<int> repositoryIndex,
                                                                     bool includeStale, int resultIndex,
                                                                     const DialogSearchResult& hit)
{
    if (summary == nullptr && !includeStale) {
        throw StateError(QStringLiteral("Cannot resolve a stale search result when excluded."));
    }
    // Only the address of the hit is stored, so the hit must outlive the tile.
    return {.hit = &hit, .resultIndex = resultIndex, .repositoryIndex = repositoryIndex, .summary = summary};
}

qint64 WorkspaceSearchDialogTileData::effectiveLastActivityAt() const
{
    return summary ? summary->effectiveLastActivityAt() : 0;
}

qint64 WorkspaceSearchDialogTileData::effectiveCompletedAt() const
{
    // The fallback ends at 0, since effectiveLastActivityAt() has no summary to ask either.
    return summary ? summary->effectiveCompletedAt() : effectiveLastActivityAt();
}

int WorkspaceSearchDialogTileData::priority() const
{
    return ConversationPriority::normalize(summary ? std::optional<qint64>(summary->priority) : std::nullopt);
}

} // namespace quillory
