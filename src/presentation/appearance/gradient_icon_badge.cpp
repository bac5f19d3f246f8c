/*
 * Paints a fixed-size badge from two gradient colours and a glyph; both colours are invalid until
 * setColors runs, so the owner sets them before the badge is shown.
 */
#include "presentation/appearance/gradient_icon_badge.h"

#include "presentation/appearance/app_glyph_painter.h"
#include "presentation/appearance/app_surface_painter.h"

#include <QPainter>

namespace quillory {

GradientIconBadge::GradientIconBadge(AppGlyph glyph, QWidget* parent)
    : QWidget(parent)
    , glyph_(glyph)
{
    setFixedSize(size, size);
}

void GradientIconBadge::setColors(const QColor& start, const QColor& end)
{
    start_ = start;
    end_ = end;
    update();
}

void GradientIconBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Both ends lie at y = 0, so the colour changes only across the width.
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, start_);
    gradient.setColorAt(1, end_);
    painter.fillPath(AppSurfacePainter::roundedPath(rect(), 10.88), gradient);
    // Dividing by 2.0 keeps the half pixel: (32 - 15) / 2.0 = 8.5 on both axes.
    const QRectF glyph((width() - glyphSize) / 2.0, (height() - glyphSize) / 2.0, glyphSize, glyphSize);
    AppGlyphPainter::paint(painter, glyph_, glyph, Qt::white);
}

} // namespace quillory
