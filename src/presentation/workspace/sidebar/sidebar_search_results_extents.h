#pragma once

#include "presentation/shared/lazy_row_extents.h"
#include "presentation/workspace/sidebar/search_tile_painter.h"

#include <QFont>

#include <optional>

namespace quillory {

class SidebarSearchResultsModel;
struct WorkspaceSearchDialogTileData;

// The height of every row of the sidebar's result list, from the row's texts and the fixed layouts
// of the headers, tiles and separators: a row is its content followed by its gap, and the list is
// padded 8 px all round. A search may find tens of thousands of hits, so every hit's tile starts
// from one guess (a typical tile, nothing of the hit read) and is measured when the list shows it
// or in its idle batches (LazyRowExtents); a tile whose preview is still being read keeps its two
// preview lines, which costs no text layout. Headers, separators and snippet tiles (a handful) are
// measured at once. Kept until the rows, the fonts or the width change.
class SidebarSearchResultsExtents final : public LazyRowExtents {
public:
    static constexpr int kListPadding = 8;

    explicit SidebarSearchResultsExtents(const SidebarSearchResultsModel& model);

    void setFont(const QFont& base);
    // Whether task hits show their project's name and their priority, both of which take room.
    void setTileOptions(bool showProjectName, bool showPriorityBadges);
    bool showProjectName() const { return showProjectName_; }
    bool showPriorityBadges() const { return showPriorityBadges_; }
    const SearchTilePainter& tilePainter() const { return *tilePainter_; }
    const QFont& headerFont() const { return headerFont_; }
    void setRowWidth(int width);
    int rowWidth() const override { return rowWidth_; }

    int rowCount() const override;
    int gapAfter(int row) const override;
    int headerExtent() const;
    // The tile of a hit's row, its texts without their highlights: what is measured and painted.
    SearchTile hitTile(int row) const;

private:
    Start startRow(int row) const override;
    int measureRow(int row) const override;
    SearchTile hitTile(const WorkspaceSearchDialogTileData& data, const QString* markedPreview) const;
    void updateTypicalTileExtent();

    const SidebarSearchResultsModel& model_;
    std::optional<SearchTilePainter> tilePainter_;
    QFont headerFont_;
    int headerExtent_ = 0;
    int typicalTileExtent_ = 0;
    int rowWidth_ = 0;
    bool showProjectName_ = true;
    bool showPriorityBadges_ = true;
};

} // namespace quillory
