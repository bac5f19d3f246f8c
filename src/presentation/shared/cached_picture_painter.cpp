#include "presentation/shared/cached_picture_painter.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <optional>

namespace quillory {
namespace {

bool isWhole(qreal value)
{
    return std::abs(value - std::round(value)) < 1e-6;
}

qreal phaseOf(qreal value)
{
    return isWhole(value) ? 0 : value - std::floor(value);
}

// Cached pixels stand where painting would put them only when the painter moves and scales by
// the pixmap's own ratio and nothing else, and blends them as it would blend the painting. The
// answer is where the picture starts within its first device pixel, none when they would not.
std::optional<QPointF> keptPhase(const QPainter& painter, const QPointF& at, qreal ratio)
{
    const QTransform& world = painter.worldTransform();
    const QTransform& device = painter.deviceTransform();
    if (world.type() > QTransform::TxTranslate || device.type() > QTransform::TxScale ||
        std::abs(device.m11() - ratio) > 1e-6 || std::abs(device.m22() - ratio) > 1e-6 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0) {
        return std::nullopt;
    }
    const QPointF corner = device.map(at);
    return QPointF(phaseOf(corner.x()), phaseOf(corner.y()));
}

} // namespace

size_t qHash(const CachedPicturePainter::Key& key, size_t seed)
{
    return qHashMulti(seed, key.look.kind, key.look.first, key.look.second, key.look.third, key.size.width(),
                      key.size.height(), key.devicePixelRatio, key.phase.x(), key.phase.y());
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
    drawKept(painter, QRectF(target), look, paint, true);
}

void CachedPicturePainter::drawUnaligned(QPainter& painter, const QRectF& target, const Look& look, const Paint& paint)
{
    drawKept(painter, target, look, paint, false);
}

void CachedPicturePainter::drawKept(QPainter& painter, const QRectF& target, const Look& look, const Paint& paint,
                                    bool aligned)
{
    if (target.isEmpty()) {
        return;
    }
    const qreal ratio = painter.device() == nullptr ? 1.0 : painter.device()->devicePixelRatioF();
    const std::optional<QPointF> phase = keptPhase(painter, target.topLeft(), ratio);
    if (!phase || (aligned && !phase->isNull()) || (!aligned && !isWhole(ratio))) {
        if (aligned) {
            drawUncached(painter, target.toRect(), paint);
        } else {
            paint(painter, target);
        }
        return;
    }
    // The pixmap starts on the whole device pixel at or before the target.
    const QPointF start = target.topLeft() - *phase / ratio;
    const Key key{.look = look, .size = target.size(), .devicePixelRatio = ratio, .phase = *phase};
    auto found = pixmaps_.constFind(key);
    if (found == pixmaps_.constEnd()) {
        // A few sizes and colours recur; anything beyond the capacity is a change of theme or
        // width, after which the old pictures are not drawn again.
        if (pixmaps_.size() >= capacity_) {
            pixmaps_.clear();
        }
        const QSize pixels(int(std::ceil(phase->x() + target.width() * ratio - 1e-6)),
                           int(std::ceil(phase->y() + target.height() * ratio - 1e-6)));
        QPixmap pixmap(pixels);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter offscreen(&pixmap);
        offscreen.setRenderHints(painter.renderHints());
        paint(offscreen, QRectF(*phase / ratio, target.size()));
        offscreen.end();
        found = pixmaps_.insert(key, pixmap);
    }
    painter.drawPixmap(start, *found);
}

} // namespace quillory
