/*
 * Paints a rounded square with a gradient from left to right and a white mark in the middle; a
 * glyph, if set, wins over the symbol's text.
 */
#include "presentation/workspace/drawer/drawer_tile_badge.h"

#include "presentation/appearance/app_glyph_painter.h"
#include "presentation/appearance/app_surface_painter.h"

#include <QLinearGradient>
#include <QPainter>

namespace quillory {

DrawerTileBadge::DrawerTileBadge(const QString& symbol, const QColor& start, const QColor& end, QWidget* parent)
    : QWidget(parent)
    , symbol_(symbol)
    , start_(start)
    , end_(end)
{
    // `size` is this class's constant, which hides QWidget::size().
    setFixedSize(size, size);
}

DrawerTileBadge::DrawerTileBadge(AppGlyph glyph, const QColor& start, const QColor& end, QWidget* parent)
    : DrawerTileBadge(QString(), start, end, parent)
{
    // Set after the delegated constructor, which leaves it empty; paintEvent() goes by its
    // presence.
    glyph_ = glyph;
}

void DrawerTileBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, width(), 0);
    fill.setColorAt(0, start_);
    fill.setColorAt(1, end_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(AppSurfacePainter::roundedPath(QRectF(rect()), 10));
    if (glyph_) {
        // Insets of 8 px leave the glyph 16 of the badge's 32 px.
        AppGlyphPainter::paint(painter, *glyph_, QRectF(rect()).adjusted(8, 8, -8, -8), Qt::white);
        return;
    }
    QFont symbolFont = font();
    symbolFont.setPixelSize(15);
    painter.setFont(symbolFont);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, symbol_);
}

} // namespace quillory
