#pragma once

#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace quillory {

// What a point of a strip lies on: a tile, or one of the buttons of the tile that shows them.
struct AttachmentStripHit {
    enum class Target { tile, removeButton, downloadButton };

    int index = -1;
    Target target = Target::tile;

    bool operator==(const AttachmentStripHit&) const = default;
};

// What a press on a strip asks for: a tile opens, its buttons download or remove, and the tile
// counting the hidden attachments shows them all.
enum class AttachmentStripAction { open, download, remove, expand };

// Where the strip's tiles sit: 54 × 54 tiles in rows that wrap, 6 px apart both ways. A hovered
// tile's buttons stand out of the tile (the remove button 11 px above it and 8 px beyond its
// right edge, the download button 11 px below it), so the strip keeps that much room around its
// tiles.
class AttachmentStripLayout {
public:
    static constexpr int kTileSize = 54;
    static constexpr int kSpacing = 6;
    static constexpr int kCornerRadius = 10;
    static constexpr int kButtonSize = 26;
    static constexpr int kButtonOverhang = 11;
    static constexpr int kRemoveButtonRightOverhang = 8;
    static constexpr int kTopMargin = kButtonOverhang;
    static constexpr int kBottomMargin = kButtonOverhang;
    static constexpr int kRightMargin = kRemoveButtonRightOverhang;

    AttachmentStripLayout() = delete;

    // The tiles' rectangles in a strip `width` wide, in order, wrapping when a row is full.
    static std::vector<QRect> tileRects(int tileCount, int width);
    // The same rows with no room kept around them: the first tile at `origin`, a row ending
    // before `wrapWidth`. A prompt card keeps the buttons' room in its own padding.
    static std::vector<QRect> wrappedTileRects(int tileCount, int wrapWidth, QPoint origin);
    // The buttons of the tile `buttonsOnTile` (when given) lie over it and its neighbours, so they
    // are hit before any tile; they are round.
    static std::optional<AttachmentStripHit> hitAt(const std::vector<QRect>& tiles, std::optional<int> buttonsOnTile,
                                                   const QPoint& position);
    static int heightFor(int tileCount, int width);
    // The natural width: every tile in one row.
    static int naturalWidth(int tileCount);
    // "Open ", "Remove " or "Download " and the file's name.
    static QString toolTipFor(AttachmentStripHit::Target target, const QString& fileName);
    static QRect removeButtonRect(const QRect& tile);
    static QRect downloadButtonRect(const QRect& tile);
};

} // namespace quillory
