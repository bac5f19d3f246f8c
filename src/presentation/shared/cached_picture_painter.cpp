#include "presentation/shared/cached_picture_painter.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace quillory {
namespace {

bool isWhole(qreal value)
{
    return std::abs(value - std::round(value)) < 1e-6;
}

// Cached pixels stand where painting would put them only when the painter scales by the
// pixmap's own ratio and the picture starts on a whole device pixel.
bool keepsPixels(const QPainter& painter, const QPoint& at, qreal ratio)
{
    const QTransform& world = painter.worldTransform();
    const QTransform& device = painter.deviceTransform();
    if (world.type() > QTransform::TxTranslate || !isWhole(world.dx()) || !isWhole(world.dy()) ||
        device.type() > QTransform::TxScale || std::abs(device.m11() - ratio) > 1e-6 ||
        std::abs(device.m22() - ratio) > 1e-6) {
        return false;
    }
    const QPointF corner = device.map(QPointF(at));
    return isWhole(corner.x()) && isWhole(corner.y());
}

} // namespace

size_t qHash(const CachedPicturePainter::Key& key, size_t seed)
{
    return qHashMulti(seed, key.look.kind, key.look.first, key.look.second, key.look.third, key.size.width(),
                      key.size.height(), key.devicePixelRatio);
}

CachedPicturePainter::CachedPicturePainter(int capacity)
    : capacity_(capacity)
{
}

void CachedPicturePainter::drawUncached(QPainter& painter, const QRect& target, const Paint& paint)
{
    painter.save();
    painter.translate(target.topLeft());
    paint(painter, QRectF(QPointF(0, 0), target.size()));
    painter.restore();
}

void CachedPicturePainter::draw(QPainter& painter, const QRect& target, const Look& look, const Paint& paint)
{
    if (target.isEmpty()) {
        return;
    }
    const qreal ratio = painter.device() == nullptr ? 1.0 : painter.device()->devicePixelRatioF();
    if (!keepsPixels(painter, target.topLeft(), ratio)) {
        drawUncached(painter, target, paint);
        return;
    }
    const Key key{.look = look, .size = target.size(), .devicePixelRatio = ratio};
    auto found = pixmaps_.constFind(key);
    if (found == pixmaps_.constEnd()) {
        // A few sizes and colours recur; anything beyond the capacity is a change of theme or
        // width, after which the old pictures are not drawn again.
        if (pixmaps_.size() >= capacity_) {
            pixmaps_.clear();
        }
        QPixmap pixmap(target.size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter offscreen(&pixmap);
        offscreen.setRenderHints(painter.renderHints());
        paint(offscreen, QRectF(QPointF(0, 0), target.size()));
        offscreen.end();
        found = pixmaps_.insert(key, pixmap);
    }
    painter.drawPixmap(target.topLeft(), *found);
}

} // namespace quillory
