/*
 * Strokes a warning triangle and an exclamation mark into the given rectangle. The mark's parts
 * are placed as shares of the rectangle's height, so the sign scales with it, and the painter gets
 * its own pen and brush back.
 */
#include "presentation/sync_alerts/sync_problem_sign.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory {

void paintSyncProblemSign(QPainter& painter, const QRectF& rect, const QColor& color, double strokeWidth)
{
    QPainterPath triangle;
    triangle.moveTo(rect.center().x(), rect.top());
    triangle.lineTo(rect.right(), rect.bottom());
    triangle.lineTo(rect.left(), rect.bottom());
    triangle.closeSubpath();
    painter.save();
    painter.setPen(QPen(color, strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(triangle);
    const qreal x = rect.center().x();
    painter.drawLine(QPointF(x, rect.top() + rect.height() * 0.38), QPointF(x, rect.top() + rect.height() * 0.68));
    // The pen's round cap turns this point into a dot as wide as the stroke.
    painter.drawPoint(QPointF(x, rect.top() + rect.height() * 0.84));
    painter.restore();
}

} // namespace quillory
