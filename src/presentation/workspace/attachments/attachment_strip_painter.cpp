/*
 * Paints one tile or one tile's pair of buttons at a time, in the rectangles the strip layout
 * gives. A tile is either a count of hidden attachments or a clipped face showing a thumbnail or,
 * failing that, a labelled gradient; the border goes over both. Buttons grow and fade in with a
 * progress value from 0 to 1. The public painting calls leave the caller's painter state as they
 * found it.
 */
#include "presentation/workspace/attachments/attachment_strip_painter.h"

#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/workspace/attachments/attachment_strip_layout.h"
#include "presentation/workspace/attachments/attachment_strip_model.h"
#include "presentation/workspace/attachments/attachment_thumbnail_cache.h"

#include <QEasingCurve>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillory {

AttachmentStripPainter::AttachmentStripPainter(const AppThemeData& theme, const QFont& base,
                                               AttachmentThumbnailCache& thumbnails, qreal devicePixelRatio)
    : theme_(theme)
    , base_(base)
    , thumbnails_(thumbnails)
    , devicePixelRatio_(devicePixelRatio)
{
}

QSize AttachmentStripPainter::thumbnailPixelSize() const
{
    // Rounded up so the thumbnail has at least as many pixels as the tile covers on screen: at a
    // ratio of 1.25, 67.5 becomes 68.
    const int side = int(std::ceil(AttachmentStripLayout::kTileSize * devicePixelRatio_));
    return {side, side};
}

void AttachmentStripPainter::paintTile(QPainter& painter, const AttachmentStripTile& tile, const QRect& rect) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the centre of the 1 px border on pixel centres, so the stroke
    // fills whole pixels and stays inside the tile.
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, AttachmentStripLayout::kCornerRadius, AttachmentStripLayout::kCornerRadius);
    if (tile.kind == AttachmentStripTile::Kind::overflow) {
        painter.fillPath(shape, theme_.tokens.attachmentOverflowSurface);
        painter.setPen(theme_.scheme.onSurface);
        painter.setFont(AppTypography::font(AppTextStyle::labelMedium, base_, 700));
        painter.drawText(rect, Qt::AlignCenter, QStringLiteral("+%1").arg(tile.hiddenCount));
    } else {
        // This inner save limits the rounded clip to the face; the border drawn later would
        // otherwise lose its outer half.
        painter.save();
        // Intersecting keeps whatever clip the caller has set, where replacing it could paint
        // outside that area.
        painter.setClipPath(shape, Qt::IntersectClip);
        // Shows through the transparent parts of a thumbnail.
        painter.fillRect(rect, theme_.tokens.attachmentThumbnailSurface);
        std::optional<QImage> image;
        if (tile.showsImage) {
            image = thumbnails_.thumbnail(tile.descriptor, thumbnailPixelSize());
        }
        // No image means either a file that is not shown as one or a thumbnail the cache did not
        // return; both get the labelled face.
        if (image.has_value()) {
            painter.drawImage(rect, *image);
        } else {
            paintFileFace(painter, tile.label, rect);
        }
        painter.restore();
    }
    painter.setPen(QPen(theme_.tokens.attachmentTileBorder, 1));
    // drawPath() also fills with the current brush, which would cover the face just painted.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    painter.restore();
}

// Fills the whole square and relies on the clip set by paintTile() for the rounded corners. It
// changes font and pen, which the caller restores.
void AttachmentStripPainter::paintFileFace(QPainter& painter, const QString& label, const QRect& rect) const
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, theme_.tokens.filePreviewGradientStart);
    gradient.setColorAt(1, theme_.tokens.filePreviewGradientEnd);
    painter.fillRect(rect, gradient);
    QFont labelFont = AppTypography::font(AppTextStyle::labelSmall, base_, 700);
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    painter.setFont(labelFont);
    painter.setPen(theme_.tokens.filePreviewLabel);
    // Measured with the letter spacing already set, so the elided text really fits. A 54 px tile
    // leaves 46 px for it, 4 px free on each side.
    const QString shown = QFontMetrics(labelFont).elidedText(label, Qt::ElideRight, rect.width() - 8);
    painter.drawText(rect, Qt::AlignCenter, shown);
}

// Call it after all tiles are painted: the remove button reaches 8 px past its tile while the gap
// is 6 px, so it lies 2 px over the next tile.
void AttachmentStripPainter::paintButtons(QPainter& painter, const QRect& tile, qreal progress) const
{
    if (progress <= 0) {
        return;
    }
    paintButton(painter, AttachmentStripLayout::removeButtonRect(tile), progress, true);
    paintButton(painter, AttachmentStripLayout::downloadButtonRect(tile), progress, false);
}

// The circle grows around a fixed centre from kHiddenButtonSize to the full width. Growth is fast
// at first: a progress of 0.5 eases to 1 - 0.5³ = 0.875 of the way. Hit testing uses the full
// circle throughout.
QRectF AttachmentStripPainter::buttonRectAt(const QRect& fullRect, qreal progress)
{
    const qreal eased = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(std::clamp(progress, 0.0, 1.0));
    const qreal side = kHiddenButtonSize + (fullRect.width() - kHiddenButtonSize) * eased;
    const QPointF center = QRectF(fullRect).center();
    return {center.x() - side / 2, center.y() - side / 2, side, side};
}

void AttachmentStripPainter::paintButton(QPainter& painter, const QRect& fullRect, qreal progress, bool remove) const
{
    // The remove button is the neutral one, the download button the accent one.
    const bool neutral = remove;
    const QColor start = neutral ? theme_.tokens.neutralGlowStart : theme_.tokens.accentGlowStart;
    const QColor end = neutral ? theme_.tokens.neutralGlowEnd : theme_.tokens.accentGlowEnd;
    const QColor shadow = neutral ? theme_.tokens.neutralGlowShadow : theme_.tokens.accentGlowShadow;
    const QRectF rect = buttonRectAt(fullRect, progress);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied into the caller's opacity rather than replacing it, and linear where the size is
    // eased. The surrounding save and restore matter here: without them, at 0.5 the second button
    // would be painted at 0.25.
    painter.setOpacity(painter.opacity() * std::clamp(progress, 0.0, 1.0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    // Painted before the circle and 1.5 px lower, so it shows as a rim below it.
    painter.drawEllipse(rect.translated(0, 1.5));
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, start);
    gradient.setColorAt(1, end);
    painter.setBrush(gradient);
    painter.drawEllipse(rect);
    // The icons are drawn as strokes so they stay sharp at any scale.
    const QRectF icon(rect.center() - QPointF(kIconSize / 2.0 - 0.5, kIconSize / 2.0 - 0.5),
                      QSizeF(kIconSize, kIconSize));
    // The icon keeps its full size while the circle grows, since its box depends on the circle's
    // centre alone.
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (remove) {
        const QRectF cross = icon.adjusted(3, 3, -3, -3);
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
    } else {
        const qreal x = icon.center().x();
        painter.drawLine(QPointF(x, icon.top() + 1.5), QPointF(x, icon.bottom() - 4));
        painter.drawLine(QPointF(x - 4, icon.bottom() - 8), QPointF(x, icon.bottom() - 4));
        painter.drawLine(QPointF(x + 4, icon.bottom() - 8), QPointF(x, icon.bottom() - 4));
        painter.drawLine(QPointF(icon.left() + 2, icon.bottom() - 1), QPointF(icon.right() - 2, icon.bottom() - 1));
    }
    painter.restore();
}

} // namespace quillory
