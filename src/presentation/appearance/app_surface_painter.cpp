/*
 * Builds rounded shapes through one helper, roundedPath, which both the shadow and the surface
 * painting use, so their corners are limited in the same way. Both painting methods restore the
 * painter's state before they return.
 */
#include "presentation/appearance/app_surface_painter.h"

#include <QPainter>

namespace quillory {

QPainterPath AppSurfacePainter::roundedPath(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    // Limits the radius to half the shorter side: 20 on a 38 by 24 box becomes 12.
    const qreal r = std::min({radius, rect.width() / 2, rect.height() / 2});
    path.addRoundedRect(rect, r, r);
    return path;
}

void AppSurfacePainter::paintShadow(QPainter& painter, const QRectF& rect, qreal radius, const AppShadow& shadow)
{
    if (shadow.color.alpha() == 0) {
        return;
    }
    constexpr int layers = 6;
    painter.save();
    painter.setPen(Qt::NoPen);
    const QRectF base =
        rect.translated(shadow.offset)
            .adjusted(-shadow.spreadRadius, -shadow.spreadRadius, shadow.spreadRadius, shadow.spreadRadius);
    QColor layerColor = shadow.color;
    // Each layer takes about 0.27 of the shadow's alpha, since the layers add up where they
    // overlap: 0.3 becomes 0.08 per layer.
    layerColor.setAlphaF(shadow.color.alphaF() / layers * 1.6F);
    for (int layer = 0; layer < layers; ++layer) {
        // With a blur of 12 the layers grow from -2 to 3 pixels, so fewer of them overlap towards
        // the edge and the shadow fades out.
        const qreal grow = shadow.blurRadius * (layer + 1) / (layers * 2.0) - shadow.blurRadius / 4.0;
        painter.setBrush(layerColor);
        painter.drawPath(roundedPath(base.adjusted(-grow, -grow, grow, grow), radius + grow));
    }
    painter.restore();
}

void AppSurfacePainter::paintSurface(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                                     const QColor& outline, qreal outlineWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inset = outline.isValid() ? rect.adjusted(0.5, 0.5, -0.5, -0.5) : rect;
    const QPainterPath path = roundedPath(inset, radius);
    painter.fillPath(path, fill);
    if (outline.isValid() && outline.alpha() != 0) {
        QPen pen(outline, outlineWidth);
        pen.setCosmetic(outlineWidth == 0);
        painter.strokePath(path, pen);
    }
    painter.restore();
}

} // namespace quillory
