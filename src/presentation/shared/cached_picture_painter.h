#pragma once

#include <QHash>
#include <QPixmap>
#include <QPointF>
#include <QRgb>
#include <QSize>

#include <functional>

class QPainter;
class QRect;
class QRectF;

namespace quillory {

// Draws pictures that depend only on their size and a few colours from pixmaps kept for them: a
// board paints the same card and column surfaces again on every keystroke, and rasterising an
// antialiased rounded outline costs far more than copying its pixels. A painter that scales or
// rotates, or blends otherwise than by plain source-over, gets the picture painted directly, and
// so does a target that starts within a device pixel unless drawn through drawUnaligned() on a
// whole pixel ratio; what is shown is the same either way.
class CachedPicturePainter {
public:
    // What a picture looks like besides its size: the caller's kind of picture and its colours.
    struct Look {
        int kind = 0;
        QRgb first = 0;
        QRgb second = 0;
        QRgb third = 0;

        bool operator==(const Look&) const = default;
    };
    using Paint = std::function<void(QPainter& painter, const QRectF& bounds)>;

    explicit CachedPicturePainter(int capacity = 64);

    // Draws at `target` what `paint` paints within bounds of `target`'s size at the origin.
    void draw(QPainter& painter, const QRect& target, const Look& look, const Paint& paint);
    // The same for a target that may start within a device pixel: its pixels are kept for that
    // place within the pixel too, and `paint` gets bounds of `target`'s size starting there. Only
    // a picture that one pass of the painter puts down (one path, one colour) copies back exactly:
    // pictures laid over each other round their blend once more in a pixmap than painted directly.
    // On a fractional pixel ratio the picture is painted directly: rows there start at ever other
    // places within a pixel, and keeping each would only crowd the pixmaps out.
    void drawUnaligned(QPainter& painter, const QRectF& target, const Look& look, const Paint& paint);
    // The same for a picture whose edges run straight between corners of `corner` pixels and whose
    // middle is plainly `middle` (a rounded surface of any size, as tall as its text): one picture
    // is kept for every size, its corners and one pixel of each edge, the edges are stretched from
    // that pixel and the middle filled. A target no larger than its corners is kept whole, as
    // draw() keeps it; where draw() would paint directly, so does this.
    void drawStretched(QPainter& painter, const QRect& target, int corner, const Look& look, const QColor& middle,
                       const Paint& paint);
    // Paints at `target` without keeping pixels: a picture on its way from one look to another,
    // whose passing colours would only crowd out the kept ones.
    static void drawUncached(QPainter& painter, const QRect& target, const Paint& paint);
    int cachedCount() const { return int(pixmaps_.size()); }

private:
    struct Key {
        Look look;
        QSizeF size;
        qreal devicePixelRatio = 1;
        // Where the picture starts within its first device pixel.
        QPointF phase;

        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed);

    void drawKept(QPainter& painter, const QRectF& target, const Look& look, const Paint& paint, bool aligned);
    // The pixmap kept for `key`, painted first when there is none: `paint` gets bounds of the key's
    // size starting at its phase.
    const QPixmap& keptPixmap(const QPainter& painter, const Key& key, const Paint& paint);

    int capacity_;
    QHash<Key, QPixmap> pixmaps_;
};

} // namespace quillory
