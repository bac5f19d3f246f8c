#pragma once

#include "presentation/workspace/sidebar/search_tile.h"
#include "presentation/workspace/sidebar/sidebar_colors.h"

#include <QFont>
#include <QRect>

class QPainter;

namespace quillory {

struct AppThemeData;

// The fixed layout of a search hit's tile and its fonts: its exact height from its texts and
// width (so a result list knows its length without building anything) and its painting, both
// from the same numbers. Used by the sidebar's results and the tag search.
class SearchTilePainter {
public:
    static constexpr int kPaddingHorizontal = 14;
    static constexpr int kPaddingVertical = 12;
    static constexpr int kBorder = 1;
    static constexpr int kDotSize = 10;
    static constexpr int kDotGap = 8;
    static constexpr int kPinSize = 14;
    static constexpr int kPinGap = 8;
    static constexpr int kTrailingGap = 8;
    static constexpr int kTrailingLineGap = 2;
    static constexpr int kPreviewGap = 4;
    static constexpr int kPreviewLines = 2;
    static constexpr int kCornerRadius = 18;

    explicit SearchTilePainter(const QFont& base);

    const QFont& titleFont() const { return titleFont_; }
    const QFont& previewFont() const { return previewFont_; }
    const QFont& labelFont() const { return labelFont_; }

    int extent(const SearchTile& tile, int width) const;
    // The extent of a tile whose preview is still being read, from what its title row holds.
    int pendingExtent(const SearchTileRow& row) const;
    // `rect` is the tile's own box. `hover` runs from 0 (resting) to 1 (under the pointer): the
    // fill and outline move halfway toward the selection's and the theme's neutral shadow turns
    // into its primary hover glow. The shadow falls outside `rect`, by at most kShadowReach.
    void paint(QPainter& painter, const QRect& rect, const SearchTile& tile, const SidebarColors& colors, qreal hover,
               const AppThemeData& theme) const;
    static constexpr int kShadowReach = 24;

private:
    struct Layout;
    Layout layout(const SearchTile& tile, const QRect& rect) const;
    qreal trailingWidth(const SearchTile& tile, qreal available) const;
    int titleRowHeight(const SearchTileRow& row) const;

    QFont titleFont_;
    QFont previewFont_;
    QFont labelFont_;
    int titleHeight_ = 0;
    int labelHeight_ = 0;
    qreal previewLineHeight_ = 0;
};

} // namespace quillory
