#pragma once

#include "presentation/shared/exact_extent_index.h"
#include "presentation/shared/row_extents.h"
#include "presentation/workspace/sidebar/search_tile_painter.h"

#include <QFont>

#include <optional>
#include <vector>

namespace quillory {

class SidebarSearchResultsModel;

// The exact height of every row of the sidebar's result list, from the row's texts and the
// fixed layouts of the headers, tiles and separators: a row is its content followed by its gap,
// and the list is padded 8 px all round. Kept until the rows, the fonts or the width change.
class SidebarSearchResultsExtents final : public RowExtents {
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
    // The rows changed.
    void invalidate() { dirty_ = true; }
    void setRowWidth(int width);
    int rowWidth() const override { return rowWidth_; }

    int rowCount() const override;
    // The row's content, and the gap after it.
    int entryExtent(int row) const override;
    int gapAfter(int row) const override;
    int rowOffset(int row) const override;
    int rowAt(int y) const override;
    int headerExtent() const;

private:
    void ensureComputed() const;
    int computeEntryExtent(int row) const;

    const SidebarSearchResultsModel& model_;
    std::optional<SearchTilePainter> tilePainter_;
    QFont headerFont_;
    int rowWidth_ = 0;
    bool showProjectName_ = true;
    bool showPriorityBadges_ = true;
    mutable bool dirty_ = true;
    mutable std::vector<int> entryExtents_;
    // The rows with their gaps.
    mutable ExactExtentIndex index_;
};

} // namespace quillory
