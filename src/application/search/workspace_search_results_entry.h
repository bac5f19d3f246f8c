#pragma once

#include "application/search/workspace_search_dialog_tile_data.h"

#include <QString>

#include <optional>

namespace quillory {

// One row of the search results: a hit's tile, or a separator heading a status group, a run of
// one priority or the completed hits of one day.
struct WorkspaceSearchResultsEntry {
    enum class Kind { dialog, statusSeparator, prioritySeparator, doneDaySeparator };

    Kind kind = Kind::dialog;
    std::optional<WorkspaceSearchDialogTileData> tile;
    // Status separator.
    QString status;
    // Status and day separators: the tiles of the group, collapsed or not.
    int count = 0;
    bool collapsed = false;
    // Priority separator: 1 to 5.
    int priority = 0;
    // Day separator: "2025-03-05" and "Mar 5, 2025".
    QString dayKey;
    QString label;

    static WorkspaceSearchResultsEntry dialog(WorkspaceSearchDialogTileData tile)
    {
        return {.kind = Kind::dialog, .tile = std::move(tile)};
    }
    static WorkspaceSearchResultsEntry statusSeparator(const QString& status, int count, bool collapsed)
    {
        return {.kind = Kind::statusSeparator, .status = status, .count = count, .collapsed = collapsed};
    }
    static WorkspaceSearchResultsEntry prioritySeparator(int priority)
    {
        return {.kind = Kind::prioritySeparator, .priority = priority};
    }
    static WorkspaceSearchResultsEntry doneDaySeparator(const QString& dayKey, const QString& label, int count,
                                                        bool collapsed)
    {
        return {
            .kind = Kind::doneDaySeparator, .count = count, .collapsed = collapsed, .dayKey = dayKey, .label = label};
    }

    bool isSeparator() const { return kind != Kind::dialog; }

    bool operator==(const WorkspaceSearchResultsEntry&) const = default;
};

} // namespace quillory
