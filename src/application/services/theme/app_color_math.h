#pragma once

#include <QColor>
#include <QPointF>

namespace quillory {

// Colour arithmetic shared by the theme values and the views that blend theme colours.
class AppColorMath {
public:
    AppColorMath() = delete;

    static QColor argb(quint32 value) { return QColor::fromRgba(value); }
    // Channel-wise linear interpolation of straight (not premultiplied) ARGB; t is not clamped,
    // the channels are.
    static QColor lerp(const QColor& a, const QColor& b, qreal t);
    static qreal lerp(qreal a, qreal b, qreal t) { return a + (b - a) * t; }
    static QPointF lerp(const QPointF& a, const QPointF& b, qreal t) { return a + (b - a) * t; }
    // The colour with its alpha replaced by `opacity` (0..1).
    static QColor withOpacity(const QColor& color, qreal opacity);
    static QColor withAlpha(const QColor& color, int alpha);
    // `top` painted over `bottom` with source-over blending.
    static QColor compositeOver(const QColor& top, const QColor& bottom);
};

} // namespace quillory
