#include "presentation/workspace/attachments/attachment_strip_layout.h"

#include <algorithm>

namespace quillory {

std::vector<QRect> AttachmentStripLayout::tileRects(int tileCount, int width)
{
    std::vector<QRect> rects;
    const int usable = std::max(kTileSize, width - kRightMargin);
    const int perRow = std::max(1, (usable + kSpacing) / (kTileSize + kSpacing));
    for (int i = 0; i < tileCount; ++i) {
        const int row = i / perRow;
        const int column = i % perRow;
        rects.emplace_back(column * (kTileSize + kSpacing), kTopMargin + row * (kTileSize + kSpacing), kTileSize,
                           kTileSize);
    }
    return rects;
}

int AttachmentStripLayout::heightFor(int tileCount, int width)
{
    if (tileCount == 0) {
        return 0;
    }
    const std::vector<QRect> rects = tileRects(tileCount, width);
    return rects.back().bottom() + 1 + kBottomMargin;
}

int AttachmentStripLayout::naturalWidth(int tileCount)
{
    if (tileCount == 0) {
        return 0;
    }
    return tileCount * kTileSize + (tileCount - 1) * kSpacing + kRightMargin;
}

QRect AttachmentStripLayout::removeButtonRect(const QRect& tile)
{
    return QRect(tile.right() + 1 + kRemoveButtonRightOverhang - kButtonSize, tile.top() - kButtonOverhang, kButtonSize,
                 kButtonSize);
}

QRect AttachmentStripLayout::downloadButtonRect(const QRect& tile)
{
    return QRect(tile.center().x() - kButtonSize / 2 + 1, tile.bottom() + 1 + kButtonOverhang - kButtonSize,
                 kButtonSize, kButtonSize);
}

} // namespace quillory
