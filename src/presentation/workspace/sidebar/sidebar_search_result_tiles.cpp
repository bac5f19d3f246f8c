#include "presentation/workspace/sidebar/sidebar_search_result_tiles.h"

#include "application/search/workspace_entry_highlights.h"
#include "application/search/workspace_search_dialog_tile_data.h"
#include "core/utils/time_utils.h"
#include "domain/models/snippet_search_result.h"

namespace quillory {

SearchTile SidebarSearchResultTiles::dialogTile(const WorkspaceSearchDialogTileData& data, bool showProjectName,
                                                bool showPriorityBadges)
{
    SearchTile tile{
        .title = data.title,
        .preview = WorkspaceEntryHighlights::stripMarks(data.preview),
        .status = data.status,
        .pinned = data.pinned(),
    };
    if (showProjectName) {
        tile.trailingLabel = data.projectName;
    }
    if (data.summary) {
        tile.activity = time_utils::formatRelativeTime(data.effectiveLastActivityAt());
        if (showPriorityBadges) {
            tile.priority = data.priority();
        }
    }
    return tile;
}

SearchTile SidebarSearchResultTiles::snippetTile(const SnippetSearchResult& snippet)
{
    return {
        .title = snippet.title,
        .preview = WorkspaceEntryHighlights::stripMarks(snippet.preview),
        .trailingLabel = insertLabel,
    };
}

} // namespace quillory
