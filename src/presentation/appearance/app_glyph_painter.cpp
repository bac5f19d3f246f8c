/*
 * Draws each symbol from lines, curves and fills placed at fractions of a square, so one set of
 * coordinates serves every size. The square is the largest that fits centred in the box. All cases
 * start with a round-capped pen and no brush, and those with filled parts switch pen and brush
 * themselves. The painter's state is saved first and restored last, so these changes do not reach
 * the caller.
 */
#include "presentation/appearance/app_glyph_painter.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory {

void AppGlyphPainter::paint(QPainter& painter, AppGlyph glyph, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = std::min(box.width(), box.height());
    // An 18 by 24 box gives a square of 18 that starts 3 below the box's top.
    const QRectF b(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    // Maps 0 to 1 onto the square: with a side of 20, (0.5, 0.28) lies 10 right of and 5.6 below
    // its corner.
    const auto at = [&b, s](qreal x, qreal y) { return QPointF(b.left() + x * s, b.top() + y * s); };
    // The stroke is a tenth of the side, 1.6 at 16; below a side of 12 the floor of 1.2 keeps it
    // visible.
    QPen pen(color, std::max(1.2, s * 0.1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
    case AppGlyph::palette: {
        QPainterPath board;
        board.addEllipse(QRectF(at(0.1, 0.12), at(0.9, 0.88)));
        QPainterPath hole;
        hole.addEllipse(at(0.66, 0.66), s * 0.1, s * 0.1);
        painter.setPen(Qt::NoPen);
        // The hole is cut out of the path, so the background shows through it, while the dots are
        // translucent black and darken whatever colour was passed.
        painter.fillPath(board.subtracted(hole), color);
        painter.setBrush(QColor(0, 0, 0, 70));
        for (const QPointF dot : {at(0.32, 0.38), at(0.5, 0.28), at(0.68, 0.4), at(0.33, 0.6)}) {
            painter.drawEllipse(dot, s * 0.07, s * 0.07);
        }
        break;
    }
    case AppGlyph::picture: {
        painter.drawRoundedRect(QRectF(at(0.1, 0.18), at(0.9, 0.82)), s * 0.1, s * 0.1);
        // The frame above needs the pen; the hills and the sun are filled shapes, so the pen goes
        // off only now.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        QPainterPath hills;
        hills.moveTo(at(0.16, 0.76));
        hills.lineTo(at(0.4, 0.48));
        hills.lineTo(at(0.56, 0.64));
        hills.lineTo(at(0.66, 0.54));
        hills.lineTo(at(0.84, 0.76));
        hills.closeSubpath();
        painter.drawPath(hills);
        painter.drawEllipse(at(0.66, 0.34), s * 0.07, s * 0.07);
        break;
    }
    case AppGlyph::blocked:
        painter.drawEllipse(b.adjusted(s * 0.1, s * 0.1, -s * 0.1, -s * 0.1));
        painter.drawLine(at(0.25, 0.75), at(0.75, 0.25));
        break;
    case AppGlyph::check: {
        QPainterPath mark(at(0.18, 0.52));
        mark.lineTo(at(0.42, 0.74));
        mark.lineTo(at(0.84, 0.28));
        painter.drawPath(mark);
        break;
    }
    case AppGlyph::dropDown: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        QPolygonF triangle;
        triangle << at(0.3, 0.42) << at(0.7, 0.42) << at(0.5, 0.64);
        painter.drawPolygon(triangle);
        break;
    }
    case AppGlyph::chevronDown:
    case AppGlyph::chevronUp: {
        const bool up = glyph == AppGlyph::chevronUp;
        // Y grows downwards, so the upward chevron has its middle point at 0.38, above its ends at
        // 0.6.
        QPainterPath chevron(at(0.28, up ? 0.6 : 0.4));
        chevron.lineTo(at(0.5, up ? 0.38 : 0.62));
        chevron.lineTo(at(0.72, up ? 0.6 : 0.4));
        painter.drawPath(chevron);
        break;
    }
    case AppGlyph::shield: {
        // A heater shield with a cross on it.
        QPainterPath outline(at(0.5, 0.08));
        // Runs clockwise from the top point to the right shoulder, the tip, the left shoulder and
        // back. The left half mirrors the right (x becomes 1 - x), so a change to one side needs
        // the same on the other.
        outline.cubicTo(at(0.64, 0.17), at(0.76, 0.2), at(0.86, 0.2));
        outline.cubicTo(at(0.86, 0.56), at(0.74, 0.78), at(0.5, 0.93));
        outline.cubicTo(at(0.26, 0.78), at(0.14, 0.56), at(0.14, 0.2));
        outline.cubicTo(at(0.24, 0.2), at(0.36, 0.17), at(0.5, 0.08));
        painter.drawPath(outline);
        painter.drawLine(at(0.5, 0.3), at(0.5, 0.72));
        painter.drawLine(at(0.3, 0.44), at(0.7, 0.44));
        break;
    }
    }
    painter.restore();
}

} // namespace quillory
