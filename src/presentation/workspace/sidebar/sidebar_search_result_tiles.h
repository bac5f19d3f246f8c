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

    static SearchTile dialogTile(const WorkspaceSearchDialogTileData& data, bool showProjectName,
                                 bool showPriorityBadges);
    static SearchTile snippetTile(const SnippetSearchResult& snippet);
};

} // namespace quillory
