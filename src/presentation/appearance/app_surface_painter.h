#pragma once

#include "application/services/theme/app_shadow.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace quillory {

// Paints the program's surfaces: rounded rectangles with a fill, an outline and soft shadows.
class AppSurfacePainter {
public:
    AppSurfacePainter() = delete;

    static QPainterPath roundedPath(const QRectF& rect, qreal radius);
    // A soft shadow under a rounded rectangle, built from a few widening translucent layers (a
    // true blur of every card on every paint would cost far more than it shows).
    static void paintShadow(QPainter& painter, const QRectF& rect, qreal radius, const AppShadow& shadow);
    // Fill and outline; an outline width of 0 is a hairline, an invalid outline colour none.
    static void paintSurface(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                             const QColor& outline = QColor(), qreal outlineWidth = 0);
};

} // namespace quillory
