/*
 * Draws each symbol as plain shapes placed relative to the centre of the box it is given. The
 * methods share no state, but they leave their pen or brush set on the painter, so a caller sets
 * its own before drawing anything else. Render hints are left alone too, which makes smooth edges
 * the caller's choice. Most symbols have a fixed size; the arrow and the plus scale with the
 * shorter side of the box.
 */
#include "presentation/workspace/controls/quick_action_symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory {
namespace {

// A square of the given size around the box's centre: size 14 in a 36 by 32 box starts at 11, 9. A
// box smaller than the size is overrun evenly on all sides.
QRectF centred(const QRectF& box, qreal size)
{
    return QRectF(box.center().x() - size / 2, box.center().y() - size / 2, size, size);
}

} // namespace

// Tiles of 6 at a step of 8 leave a gap of 2 and fill the 14 exactly.
void QuickActionSymbols::category(QPainter& painter, const QRectF& box, const QColor& color)
{
    const QRectF area = centred(box, 14);
    const qreal tile = 6;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            painter.drawRoundedRect(QRectF(area.left() + column * 8, area.top() + row * 8, tile, tile), 1.5, 1.5);
        }
    }
}

void QuickActionSymbols::segment(QPainter& painter, const QRectF& box, const QColor& color)
{
    const QRectF area = centred(box, 14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const qreal widths[] = {14, 10, 6};
    for (int bar = 0; bar < 3; ++bar) {
        // The bars start at 1, 6 and 11, so the last one ends at the lower edge, 14.
        painter.drawRoundedRect(QRectF(area.left(), area.top() + 1 + bar * 5, widths[bar], 3), 1.5, 1.5);
    }
}

void QuickActionSymbols::barChart(QPainter& painter, const QRectF& box, const QColor& color)
{
    const QRectF area = centred(box, 14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const qreal heights[] = {6, 10, 14};
    for (int column = 0; column < 3; ++column) {
        // The columns share a base line: each starts its own height above the bottom. This relies
        // on QRectF, whose bottom is top plus height, without the offset of one that QRect has.
        painter.drawRoundedRect(
            QRectF(area.left() + column * 5.5, area.bottom() - heights[column], 3.5, heights[column]), 1, 1);
    }
}

void QuickActionSymbols::arrow(QPainter& painter, const QRectF& box, const QColor& color, bool up)
{
    // Half the shorter side: a 16 px box gives a chevron 8 wide and 4 high, its ends and tip 2
    // above and below the centre.
    const QRectF area = centred(box, qMin(box.width(), box.height()) * 0.5);
    QPainterPath path;
    if (up) {
        path.moveTo(area.left(), area.center().y() + area.height() / 4);
        path.lineTo(area.center().x(), area.center().y() - area.height() / 4);
        path.lineTo(area.right(), area.center().y() + area.height() / 4);
    } else {
        path.moveTo(area.left(), area.center().y() - area.height() / 4);
        path.lineTo(area.center().x(), area.center().y() + area.height() / 4);
        path.lineTo(area.right(), area.center().y() - area.height() / 4);
    }
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

void QuickActionSymbols::add(QPainter& painter, const QRectF& box, const QColor& color)
{
    // A 14 px slot gives strokes 8.4 long, before the round caps add to their ends.
    const QRectF area = centred(box, qMin(box.width(), box.height()) * 0.6);
    painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(area.center().x(), area.top()), QPointF(area.center().x(), area.bottom()));
    painter.drawLine(QPointF(area.left(), area.center().y()), QPointF(area.right(), area.center().y()));
}

void QuickActionSymbols::copy(QPainter& painter, const QRectF& box, const QColor& color)
{
    // 18 px, as the row's other single-action symbols.
    const QRectF area = centred(box, 16);
    painter.setPen(QPen(color, 1.6));
    painter.setBrush(Qt::NoBrush);
    const qreal sheet = 10.5;
    // The rear sheet is only an outline and must be drawn first, because the filled front sheet
    // covers the part where they overlap.
    painter.drawRoundedRect(QRectF(area.left() + 5, area.top() + 0.5, sheet, sheet + 1.5), 2, 2);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(area.left() + 0.5, area.top() + 4, sheet, sheet + 1.5), 2, 2);
}

void QuickActionSymbols::board(QPainter& painter, const QRectF& box, const QColor& color)
{
    const QRectF area = centred(box, 18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const qreal heights[] = {14, 9, 11};
    for (int column = 0; column < 3; ++column) {
        // Columns start at 1, 7 and 13 and are 4 wide, which leaves 1 free on either side of the
        // 18. They hang from a common top edge, unlike the bar chart's.
        painter.drawRoundedRect(QRectF(area.left() + 1 + column * 6, area.top() + 2, 4, heights[column]), 1.2, 1.2);
    }
}

} // namespace quillory
