#include "application/search/workspace_search_dialog_tile_data.h"

#include "core/conversation_priority.h"
#include "core/quillory_error.h"

namespace quillory {

WorkspaceSearchDialogTileData WorkspaceSearchDialogTileData::resolve(const std::optional<ConversationSummary>& summary,
                                                                     std::optional<int> repositoryIndex,
                                                                     bool includeStale, int resultIndex,
                                                                     const DialogSearchResult& result)
{
    if (!summary && !includeStale) {
        throw StateError(QStringLiteral("Cannot resolve a stale search result when excluded."));
    }
    return {
        .result = result,
        .resultIndex = resultIndex,
        .repositoryIndex = repositoryIndex,
        .title = summary ? summary->derivedTitle : result.conversationTitle,
        .status = summary ? summary->status : result.status,
        .projectName = summary ? summary->projectName : result.projectName,
        .preview = result.preview,
        .summary = summary,
    };
}

qint64 WorkspaceSearchDialogTileData::effectiveLastActivityAt() const
{
    return summary ? summary->effectiveLastActivityAt() : 0;
}

qint64 WorkspaceSearchDialogTileData::effectiveCompletedAt() const
{
    return summary ? summary->effectiveCompletedAt() : effectiveLastActivityAt();
}

int WorkspaceSearchDialogTileData::priority() const
{
    return ConversationPriority::normalize(summary ? std::optional<qint64>(summary->priority) : std::nullopt);
}

} // namespace quillory
