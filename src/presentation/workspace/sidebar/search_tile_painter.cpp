/*
 * Measures and draws one search tile from the same row arithmetic. extent gives the height to
 * reserve at a given width, and paint then expects a rectangle of that height, which layout
 * divides into boxes for the dot, title, pin, trailing column and preview. titleRowHeight feeds
 * both sides, so a change to what the title row holds has to go through it. Fonts and line heights
 * are fixed at construction.
 */
#include "presentation/workspace/sidebar/search_tile_painter.h"

#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/widgets/highlighted_text_painter.h"
#include "presentation/workspace/sidebar/sidebar_separator_painter.h"
#include "presentation/workspace/sidebar/text_measurement.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillory {
namespace {

QFont searchTileFont(const QFont& base, int pixels, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QString activityText(const SearchTile& tile)
{
    // Activity "2h ago" with priority 3 gives "2h ago  3"; without an activity the number stands
    // alone. The result is empty exactly when SearchTile::row() reports no activity, so the row
    // height and the layout agree.
    if (!tile.priority) {
        return tile.activity;
    }
    const QString number = QString::number(*tile.priority);
    return tile.activity.isEmpty() ? number : tile.activity + QStringLiteral("  ") + number;
}

} // namespace

// Boxes in the coordinates of the tile's rectangle. Pin, label, activity and preview stay null
// when the tile has none to draw, which is what paint tests before drawing each.
struct SearchTilePainter::Layout {
    QRectF content;
    QRectF dot;
    QRectF title;
    QRectF pin;
    QRectF label;
    QRectF activity;
    QRectF preview;
};

SearchTilePainter::SearchTilePainter(const QFont& base)
    : titleFont_(searchTileFont(base, 14, QFont::Bold))
    , previewFont_(searchTileFont(base, 12, QFont::Normal))
    , labelFont_(searchTileFont(base, 11, QFont::Medium))
{
    titleHeight_ = TextMeasurement::height(titleFont_, QStringLiteral(" "), 1);
    labelHeight_ = TextMeasurement::height(labelFont_, QStringLiteral(" "), 1);
    // Kept fractional so that pendingExtent rounds once: two lines of 14.4 px take 29 px, not 30.
    previewLineHeight_ = QFontMetricsF(previewFont_).height();
}

int SearchTilePainter::titleRowHeight(const SearchTileRow& row) const
{
    int trailing = 0;
    if (row.trailingLabel) {
        trailing += labelHeight_;
    }
    if (row.activity) {
        // The line gap counts only between two lines: with 14 px lines, a label or an activity
        // alone needs 14, both need 28 plus the gap.
        trailing += (trailing > 0 ? kTrailingLineGap : 0) + labelHeight_;
    }
    return std::max({titleHeight_, trailing, row.pinned ? kPinSize : 0, row.status ? kDotSize : 0});
}

int SearchTilePainter::pendingExtent(const SearchTileRow& row) const
{
    return 2 * (kBorder + kPaddingVertical) + titleRowHeight(row) + kPreviewGap +
           int(std::ceil(previewLineHeight_ * kPreviewLines));
}

qreal SearchTilePainter::trailingWidth(const SearchTile& tile, qreal available) const
{
    // Both lines share one column as wide as the longer text, rounded up so that a fraction of a
    // pixel doesn't cut it. With 250 px available the column stops at 100, and a 130 px name is
    // elided when painted.
    const qreal width = std::max(TextMeasurement::width(labelFont_, tile.trailingLabel),
                                 TextMeasurement::width(labelFont_, activityText(tile)));
    // A long project name must leave the title room.
    return std::min(std::ceil(width), std::floor(available * 0.4));
}

int SearchTilePainter::extent(const SearchTile& tile, int width) const
{
    int height = 2 * (kBorder + kPaddingVertical) + titleRowHeight(tile.row());
    // pendingExtent already includes the padding and title row, so it replaces the height instead
    // of adding to it. It is checked first because a pending tile keeps its preview lines free
    // even if preview holds text.
    if (tile.previewPending) {
        return pendingExtent(tile.row());
    }
    if (!tile.preview.isEmpty()) {
        // Must match the content width in layout, or the text would wrap differently from how it
        // was measured.
        const qreal contentWidth = width - 2 * (kBorder + kPaddingHorizontal);
        height += kPreviewGap + TextMeasurement::height(previewFont_, tile.preview, kPreviewLines, contentWidth);
    }
    return height;
}

SearchTilePainter::Layout SearchTilePainter::layout(const SearchTile& tile, const QRect& rect) const
{
    Layout layout;
    const int inset = kBorder;
    layout.content = QRectF(rect).adjusted(inset + kPaddingHorizontal, inset + kPaddingVertical,
                                           -(inset + kPaddingHorizontal), -(inset + kPaddingVertical));
    const qreal top = layout.content.top();
    const qreal rowHeight = titleRowHeight(tile.row());
    const qreal middle = top + rowHeight / 2;
    qreal left = layout.content.left();
    qreal right = layout.content.right();
    if (tile.status) {
        layout.dot = QRectF(left, middle - kDotSize / 2.0, kDotSize, kDotSize);
        left += kDotSize + kDotGap;
    }
    if (!tile.trailingLabel.isEmpty() || !activityText(tile).isEmpty()) {
        const qreal width = trailingWidth(tile, layout.content.width());
        qreal y = top;
        if (!tile.trailingLabel.isEmpty()) {
            layout.label = QRectF(right - width, y, width, labelHeight_);
            y += labelHeight_ + kTrailingLineGap;
        }
        if (!activityText(tile).isEmpty()) {
            layout.activity = QRectF(right - width, y, width, labelHeight_);
        }
        // left and right close in on the title as parts are placed, so the order matters: the
        // trailing column is outermost, the pin sits to its left, and the title takes what
        // remains.
        right -= width + kTrailingGap;
    }
    if (tile.pinned) {
        layout.pin = QRectF(right - kPinSize, middle - kPinSize / 2.0, kPinSize, kPinSize);
        right -= kPinSize + kPinGap;
    }
    layout.title = QRectF(left, middle - titleHeight_ / 2.0, std::max<qreal>(0, right - left), titleHeight_);
    if (!tile.preview.isEmpty() && !tile.previewPending) {
        const qreal y = top + rowHeight + kPreviewGap;
        layout.preview = QRectF(layout.content.left(), y, layout.content.width(), layout.content.bottom() - y + 1);
    }
    return layout;
}

void SearchTilePainter::paint(QPainter& painter, const QRect& rect, const SearchTile& tile, const SidebarColors& colors,
                              qreal hover, const AppThemeData& theme) const
{
    const Layout box = layout(tile, rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // hover runs from 0, the resting shadow, to 1, the hovered one; colour, offset, blur and
    // spread move together.
    const AppShadow resting = theme.neutralSurfaceShadow();
    const AppShadow hovered = theme.primaryHoverShadow();
    AppSurfacePainter::paintShadow(painter, QRectF(rect), kCornerRadius,
                                   {AppColorMath::lerp(resting.color, hovered.color, hover),
                                    AppColorMath::lerp(resting.offset, hovered.offset, hover),
                                    AppColorMath::lerp(resting.blurRadius, hovered.blurRadius, hover),
                                    AppColorMath::lerp(resting.spreadRadius, hovered.spreadRadius, hover)});
    // Hovered: halfway toward the selection's surface and the primary outline.
    painter.setPen(QPen(SidebarColors::blend(colors.outline, colors.primary, 0.5 * hover), 1));
    painter.setBrush(colors.surfaceAt(0.5 * hover));
    // Half a pixel in, so that the 1 px outline, centred on its path, falls inside rect.
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);

    if (tile.status) {
        // Without this the dot would be stroked with the tile's outline pen.
        painter.setPen(Qt::NoPen);
        painter.setBrush(SidebarColors::statusAccent(*tile.status));
        painter.drawEllipse(box.dot);
    }
    HighlightedTextPainter::draw(painter, box.title, titleFont_, colors.text, tile.title, tile.titleHighlights, 1);
    if (!box.pin.isNull()) {
        SidebarSeparatorPainter::paintPin(painter, box.pin, colors.primary);
    }
    painter.setFont(labelFont_);
    painter.setPen(colors.hintText);
    const QFontMetricsF label(labelFont_);
    if (!box.label.isNull()) {
        painter.drawText(box.label, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         label.elidedText(tile.trailingLabel, Qt::ElideRight, box.label.width()));
    }
    if (!box.activity.isNull()) {
        painter.drawText(box.activity, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         label.elidedText(activityText(tile), Qt::ElideRight, box.activity.width()));
    }
    if (!box.preview.isNull()) {
        HighlightedTextPainter::draw(painter, box.preview, previewFont_, colors.hintText, tile.preview,
                                     tile.previewHighlights, kPreviewLines);
    }
    painter.restore();
}

} // namespace quillory
