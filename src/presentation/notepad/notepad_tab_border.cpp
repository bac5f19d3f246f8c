/*
 * Builds a tab's shape from one open path, outline(), which paint() strokes and outerPath()
 * closes, so border and fill follow the same curve.
 */
#include "presentation/notepad/notepad_tab_border.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace quillory {

qreal NotepadTabBorder::slant(const QRectF& rect)
{
    // A tab 200 wide gets 0.5; the quarter only counts below a width of 2, as 0.25 for a width of
    // 1.
    return std::min(rect.width() / 4, 0.5);
}

qreal NotepadTabBorder::cornerRadius(const QRectF& rect)
{
    // A 200 by 28 tab gets 2, one only 6 high gets 1.5.
    return std::min(std::min(rect.width(), rect.height()) / 4, 2.0);
}

QPainterPath NotepadTabBorder::outline(const QRectF& rect)
{
    const qreal s = slant(rect);
    const qreal r = cornerRadius(rect);
    QPainterPath path(rect.bottomLeft());
    path.lineTo(rect.left() + s, rect.top() + r);
    // The control point is the corner itself, so the curve leaves the side and joins the top edge
    // smoothly.
    path.quadTo(QPointF(rect.left() + s, rect.top()), QPointF(rect.left() + s + r, rect.top()));
    path.lineTo(rect.right() - s - r, rect.top());
    path.quadTo(QPointF(rect.right() - s, rect.top()), QPointF(rect.right() - s, rect.top() + r));
    path.lineTo(rect.bottomRight());
    return path;
}

QPainterPath NotepadTabBorder::outerPath(const QRectF& rect)
{
    QPainterPath path = outline(rect);
    path.closeSubpath();
    return path;
}

void NotepadTabBorder::paint(QPainter& painter, const QRectF& rect, const QPen& pen)
{
    const qreal width = pen.widthF();
    if (rect.isEmpty() || pen.style() == Qt::NoPen || width <= 0) {
        return;
    }
    // A stroke is centred on its path, so without this inset half of it would fall outside the
    // rectangle.
    const qreal half = width / 2;
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline(rect.adjusted(half, half, -half, -half)));
    painter.restore();
}

} // namespace quillory
