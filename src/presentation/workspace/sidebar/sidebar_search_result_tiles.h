#pragma once

#include "presentation/workspace/sidebar/search_tile.h"

namespace quillory {

struct SnippetSearchResult;
struct WorkspaceSearchDialogTileData;

// What the tile of a prompt or task hit and of a snippet hit show, without their highlights
// (which the painter adds): a hit with a task summary shows its activity and pin; a stale one
// shows only its own texts. A snippet's tile offers "Insert".
class SidebarSearchResultTiles {
public:
    SidebarSearchResultTiles() = delete;

    static inline const QString insertLabel = QStringLiteral("Insert");

    // `markedPreview` is the hit's preview with the index's marks, null while it is being read.
    static SearchTile dialogTile(const WorkspaceSearchDialogTileData& data, const QString* markedPreview,
                                 bool showProjectName, bool showPriorityBadges);
    // What the title row of a hit's tile holds.
    static SearchTileRow dialogTileRow(const WorkspaceSearchDialogTileData& data, bool showProjectName);

    static SearchTile snippetTile(const SnippetSearchResult& snippet);
};

} // namespace quillory
