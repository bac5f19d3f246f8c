/*
 * Turns task and snippet hits into the value structs a search tile is measured and drawn from.
 * dialogTileRow tells only what the title row holds, while dialogTile fills in the texts. Both use
 * the same conditions for project label and activity, and must keep doing so for the two to
 * describe the same row.
 */
#include "presentation/workspace/sidebar/sidebar_search_result_tiles.h"

#include "application/search/workspace_entry_highlights.h"
#include "application/search/workspace_search_dialog_tile_data.h"
#include "core/utils/time_utils.h"
#include "domain/models/snippet_search_result.h"

namespace quillory {

SearchTileRow SidebarSearchResultTiles::dialogTileRow(const WorkspaceSearchDialogTileData& data, bool showProjectName)
{
    // A hit of a listed task shows its activity (and may show its priority); every hit its status.
    return {.status = true,
            .pinned = data.pinned(),
            .trailingLabel = showProjectName && !data.projectName().isEmpty(),
            .activity = data.summary != nullptr};
}

SearchTile SidebarSearchResultTiles::dialogTile(const WorkspaceSearchDialogTileData& data, const QString* markedPreview,
                                                bool showProjectName, bool showPriorityBadges)
{
    // A null markedPreview means the preview is still pending; an empty string means it is there
    // and has no text.
    SearchTile tile{
        .title = data.title(),
        .preview = markedPreview != nullptr ? WorkspaceEntryHighlights::stripMarks(*markedPreview) : QString(),
        .previewPending = markedPreview == nullptr,
        .status = data.status(),
        .pinned = data.pinned(),
    };
    if (showProjectName) {
        tile.trailingLabel = data.projectName();
    }
    // Without a summary the activity and priority keep their defaults, even when priority badges
    // are on.
    if (data.summary) {
        tile.activity = time_utils::formatRelativeTime(data.effectiveLastActivityAt());
        if (showPriorityBadges) {
            tile.priority = data.priority();
        }
    }
    return tile;
}

// The fixed insert label takes the trailing place where a task's tile shows its project.
SearchTile SidebarSearchResultTiles::snippetTile(const SnippetSearchResult& snippet)
{
    return {
        .title = snippet.title,
        .preview = WorkspaceEntryHighlights::stripMarks(snippet.preview),
        .trailingLabel = insertLabel,
    };
}

} // namespace quillory
