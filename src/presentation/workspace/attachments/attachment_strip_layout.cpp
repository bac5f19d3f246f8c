/*
 * Computes tile and button geometry as pure functions of counts, widths and points, with no state
 * kept. The tile rectangles feed both the height calculation and hit testing, and the button
 * rectangles are derived from a tile's rectangle, so painting and hit testing can agree by using
 * the same functions.
 */
#include "presentation/workspace/attachments/attachment_strip_layout.h"

#include <QPointF>
#include <QRectF>

#include <algorithm>

namespace quillory {

// The right margin is taken off before wrapping, so the last tile's remove button still fits. A
// width of 242 leaves 234, which holds exactly four tiles.
std::vector<QRect> AttachmentStripLayout::tileRects(int tileCount, int width)
{
    return wrappedTileRects(tileCount, width - kRightMargin, QPoint(0, kTopMargin));
}

std::vector<QRect> AttachmentStripLayout::wrappedTileRects(int tileCount, int wrapWidth, QPoint origin)
{
    std::vector<QRect> rects;
    const int usable = std::max(kTileSize, wrapWidth);
    // Adding one gap to the width pays for the gap the last tile does not need: 234 gives 240 / 60
    // = 4 tiles, 233 gives 3.
    const int perRow = std::max(1, (usable + kSpacing) / (kTileSize + kSpacing));
    for (int i = 0; i < tileCount; ++i) {
        const int row = i / perRow;
        const int column = i % perRow;
        rects.emplace_back(origin.x() + column * (kTileSize + kSpacing), origin.y() + row * (kTileSize + kSpacing),
                           kTileSize, kTileSize);
    }
    return rects;
}

std::optional<AttachmentStripHit> AttachmentStripLayout::hitAt(const std::vector<QRect>& tiles,
                                                               std::optional<int> buttonsOnTile, const QPoint& position)
{
    const auto insideCircle = [&position](const QRect& box) {
        // QRectF gives the exact middle, where QRect::center() would round to a whole pixel.
        const QPointF offset = QPointF(position) - QRectF(box).center();
        const qreal radius = box.width() / 2.0;
        return offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius;
    };
    // An index outside the list is ignored, and the tiles alone are tested.
    if (buttonsOnTile.has_value() && *buttonsOnTile >= 0 && *buttonsOnTile < int(tiles.size())) {
        const QRect& tile = tiles[std::size_t(*buttonsOnTile)];
        if (insideCircle(removeButtonRect(tile))) {
            return AttachmentStripHit{*buttonsOnTile, AttachmentStripHit::Target::removeButton};
        }
        if (insideCircle(downloadButtonRect(tile))) {
            return AttachmentStripHit{*buttonsOnTile, AttachmentStripHit::Target::downloadButton};
        }
    }
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (tiles[i].contains(position)) {
            return AttachmentStripHit{int(i), AttachmentStripHit::Target::tile};
        }
    }
    return std::nullopt;
}

int AttachmentStripLayout::heightFor(int tileCount, int width)
{
    if (tileCount == 0) {
        return 0;
    }
    const std::vector<QRect> rects = tileRects(tileCount, width);
    // The last tile is in the lowest row. QRect::bottom() is the last pixel inside, hence the + 1:
    // one row gives 64 + 1 + 11 = 76.
    return rects.back().bottom() + 1 + kBottomMargin;
}

// Four tiles give 216 + 18 + 8 = 242, the smallest width at which tileRects() keeps them in one
// row.
int AttachmentStripLayout::naturalWidth(int tileCount)
{
    if (tileCount == 0) {
        return 0;
    }
    return tileCount * kTileSize + (tileCount - 1) * kSpacing + kRightMargin;
}

QString AttachmentStripLayout::toolTipFor(AttachmentStripHit::Target target, const QString& fileName)
{
    switch (target) {
    case AttachmentStripHit::Target::removeButton:
        return QStringLiteral("Remove ") + fileName;
    case AttachmentStripHit::Target::downloadButton:
        return QStringLiteral("Download ") + fileName;
    case AttachmentStripHit::Target::tile:
        break;
    }
    return QStringLiteral("Open ") + fileName;
}

QRect AttachmentStripLayout::removeButtonRect(const QRect& tile)
{
    return QRect(tile.right() + 1 + kRemoveButtonRightOverhang - kButtonSize, tile.top() - kButtonOverhang, kButtonSize,
                 kButtonSize);
}

QRect AttachmentStripLayout::downloadButtonRect(const QRect& tile)
{
    // The + 1 makes up for center() rounding down: a tile at x 0 has its centre at 26, so the
    // button starts at 14 and leaves 14 px on both sides.
    return QRect(tile.center().x() - kButtonSize / 2 + 1, tile.bottom() + 1 + kButtonOverhang - kButtonSize,
                 kButtonSize, kButtonSize);
}

} // namespace quillory
