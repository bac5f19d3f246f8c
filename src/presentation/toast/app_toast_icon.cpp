/*
 * Paints a circle and, by tone, the symbol inside it. The coordinates are written for the fixed 18
 * x 18 size and do not scale. The colour is read from the widget's palette at each paint, so a new
 * palette is enough to recolour the icon.
 */
#include "presentation/toast/app_toast_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory {

AppToastIcon::AppToastIcon(AppToastTone tone, QWidget* parent)
    : QWidget(parent)
    , tone_(tone)
{
    setFixedSize(18, 18);
}

void AppToastIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = palette().color(foregroundRole());
    QPen pen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The circle runs from 1.8 to 16.2; half the pen's width, 0.8, takes the stroke to 1 and 17,
    // just within the widget.
    const QRectF circle(1.8, 1.8, 14.4, 14.4);
    painter.drawEllipse(circle);

    switch (tone_) {
    case AppToastTone::info:
        painter.drawLine(QPointF(9, 8.2), QPointF(9, 12.6));
        // The dot is filled without an outline, which would widen it beyond its radius of 1.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(9, 5.6), 1.0, 1.0);
        break;
    case AppToastTone::success: {
        QPainterPath check;
        check.moveTo(5.8, 9.2);
        check.lineTo(8.0, 11.4);
        check.lineTo(12.3, 6.9);
        painter.drawPath(check);
        break;
    }
    case AppToastTone::error:
        painter.drawLine(QPointF(9, 5.4), QPointF(9, 9.8));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(9, 12.4), 1.0, 1.0);
        break;
    }
}

} // namespace quillory
