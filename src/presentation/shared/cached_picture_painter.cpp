/*
 * Paints a picture once into a pixmap and afterwards copies the pixels, as long as the copy lands
 * exactly where painting would. The public draw calls first ask keptPhase() whether the painter
 * allows that, and paint directly if not; otherwise keptPixmap() finds or makes the pixmap under a
 * key of look, size, pixel ratio and phase. The paint function itself is not in the key, so
 * whatever changes its result must show in the look.
 */
#include "presentation/shared/cached_picture_painter.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <optional>

namespace quillory {
namespace {

// The tolerance takes up rounding noise from the transforms, so that 11.9999999 counts as 12.
bool isWhole(qreal value)
{
    return std::abs(value - std::round(value)) < 1e-6;
}

// Gives 0.25 for 12.25 and 0.75 for -0.25, as it measures from the whole number below. Nearly
// whole values give exactly 0; otherwise noise would yield phases such as 0.9999999 and needless
// extra pixmaps.
qreal phaseOf(qreal value)
{
    return isWhole(value) ? 0 : value - std::floor(value);
}

// Cached pixels stand where painting would put them only when the painter moves and scales by
// the pixmap's own ratio and nothing else, and blends them as it would blend the painting. The
// answer is where the picture starts within its first device pixel, none when they would not.
std::optional<QPointF> keptPhase(const QPainter& painter, const QPointF& at, qreal ratio)
{
    // The world transform holds what the caller set and may only move; the device transform also
    // includes the pixel ratio and so may scale, by exactly that ratio.
    const QTransform& world = painter.worldTransform();
    const QTransform& device = painter.deviceTransform();
    if (world.type() > QTransform::TxTranslate || device.type() > QTransform::TxScale ||
        std::abs(device.m11() - ratio) > 1e-6 || std::abs(device.m22() - ratio) > 1e-6 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0) {
        return std::nullopt;
    }
    // On a ratio of 2 a target at x 5.25 maps to device pixel 10.5, which leaves a phase of 0.5.
    const QPointF corner = device.map(at);
    return QPointF(phaseOf(corner.x()), phaseOf(corner.y()));
}

} // namespace

size_t qHash(const CachedPicturePainter::Key& key, size_t seed)
{
    // Takes in the same fields that the key's comparison looks at; a field added to one belongs in
    // the other.
    return qHashMulti(seed, key.look.kind, key.look.first, key.look.second, key.look.third, key.size.width(),
                      key.size.height(), key.devicePixelRatio, key.phase.x(), key.phase.y());
}

CachedPicturePainter::CachedPicturePainter(int capacity)
    : capacity_(capacity)
{
}

void CachedPicturePainter::drawUncached(QPainter& painter, const QRect& target, const Paint& paint)
{
    // Saved and restored so that neither the shift nor a pen or brush set by `paint` stays with
    // the caller's painter.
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
    // An aligned target must start on a whole device pixel: on a ratio of 1.5, x 2 maps to 3 and
    // is kept, while x 3 maps to 4.5 and is painted directly. An unaligned one may have a phase
    // but needs a whole ratio.
    if (!phase || (aligned && !phase->isNull()) || (!aligned && !isWhole(ratio))) {
        if (aligned) {
            drawUncached(painter, target.toRect(), paint);
        } else {
            // No shift here: `paint` gets bounds at the target's own place, fractions included.
            paint(painter, target);
        }
        return;
    }
    // The pixmap starts on the whole device pixel at or before the target.
    const QPointF start = target.topLeft() - *phase / ratio;
    painter.drawPixmap(
        start,
        keptPixmap(painter, {.look = look, .size = target.size(), .devicePixelRatio = ratio, .phase = *phase}, paint));
}

void CachedPicturePainter::drawStretched(QPainter& painter, const QRect& target, int corner, const Look& look,
                                         const QColor& middle, const Paint& paint)
{
    // Two corners and the one pixel between them. With a corner of 12 this is 25, and a target of
    // 200 by 60 has edges of 176 and 36 to stretch.
    const int kept = 2 * corner + 1;
    if (target.width() <= kept || target.height() <= kept) {
        draw(painter, target, look, paint);
        return;
    }
    const qreal ratio = painter.device() == nullptr ? 1.0 : painter.device()->devicePixelRatioF();
    const std::optional<QPointF> phase = keptPhase(painter, QPointF(target.topLeft()), ratio);
    // On a fractional ratio the corners would end inside a device pixel and could not be cut out
    // cleanly, so a whole ratio is required even when the target itself is aligned.
    if (!phase || !phase->isNull() || !isWhole(ratio)) {
        drawUncached(painter, target, paint);
        return;
    }
    // The reference points into the hash and holds only until the next keptPixmap() call, which
    // may clear or rearrange it; nothing below makes one.
    const QPixmap& pixmap =
        keptPixmap(painter, {.look = look, .size = QSizeF(kept, kept), .devicePixelRatio = ratio, .phase = {}}, paint);
    // In the pixmap's own pixels: a corner, and the one pixel after it, the same all along an edge.
    const qreal scale = std::round(ratio);
    // With a corner of 12 on a ratio of 2, the 50 pixels of the pixmap split into 24 for a corner,
    // 2 for the stretched part and 24 for the other corner, which starts at 26.
    const qreal cornerPixels = corner * scale;
    const qreal afterPixels = (corner + 1) * scale;
    const int left = target.left();
    const int top = target.top();
    const int right = target.left() + target.width() - corner;
    const int bottom = target.top() + target.height() - corner;
    const int across = target.width() - 2 * corner;
    const int down = target.height() - 2 * corner;
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    // Sampled smoothly, the stretched edges would take in the neighbouring corner's pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawPixmap(QRectF(left, top, corner, corner), pixmap, QRectF(0, 0, cornerPixels, cornerPixels));
    painter.drawPixmap(QRectF(right, top, corner, corner), pixmap, QRectF(afterPixels, 0, cornerPixels, cornerPixels));
    painter.drawPixmap(QRectF(left, bottom, corner, corner), pixmap,
                       QRectF(0, afterPixels, cornerPixels, cornerPixels));
    painter.drawPixmap(QRectF(right, bottom, corner, corner), pixmap,
                       QRectF(afterPixels, afterPixels, cornerPixels, cornerPixels));
    painter.drawPixmap(QRectF(left + corner, top, across, corner), pixmap,
                       QRectF(cornerPixels, 0, scale, cornerPixels));
    painter.drawPixmap(QRectF(left + corner, bottom, across, corner), pixmap,
                       QRectF(cornerPixels, afterPixels, scale, cornerPixels));
    painter.drawPixmap(QRectF(left, top + corner, corner, down), pixmap, QRectF(0, cornerPixels, cornerPixels, scale));
    painter.drawPixmap(QRectF(right, top + corner, corner, down), pixmap,
                       QRectF(afterPixels, cornerPixels, cornerPixels, scale));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.fillRect(QRect(left + corner, top + corner, across, down), middle);
}

const QPixmap& CachedPicturePainter::keptPixmap(const QPainter& painter, const Key& key, const Paint& paint)
{
    auto found = pixmaps_.constFind(key);
    if (found != pixmaps_.constEnd()) {
        return *found;
    }
    // A few sizes and colours recur; anything beyond the capacity is a change of theme or width,
    // after which the old pictures are not drawn again.
    if (pixmaps_.size() >= capacity_) {
        pixmaps_.clear();
    }
    const qreal ratio = key.devicePixelRatio;
    // Room for the phase and the picture in device pixels: a width of 10.5 on a ratio of 2 with a
    // phase of 0.5 needs 21.5, so 22. The small subtraction keeps rounding noise from adding a
    // pixel.
    const QSize pixels(int(std::ceil(key.phase.x() + key.size.width() * ratio - 1e-6)),
                       int(std::ceil(key.phase.y() + key.size.height() * ratio - 1e-6)));
    QPixmap pixmap(pixels);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's pixels are undefined until filled, and those `paint` leaves alone must let
    // the background through.
    pixmap.fill(Qt::transparent);
    QPainter offscreen(&pixmap);
    offscreen.setRenderHints(painter.renderHints());
    // The phase is in device pixels and the bounds are not, hence the division: 0.5 on a ratio of
    // 2 becomes 0.25.
    paint(offscreen, QRectF(key.phase / ratio, key.size));
    // Painting has to end before the pixmap is copied into the hash.
    offscreen.end();
    return *pixmaps_.insert(key, pixmap);
}

} // namespace quillory
