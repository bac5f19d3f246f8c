#include "presentation/shared/cached_picture_painter.h"
#include "support/image_channel_difference.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <utility>

namespace quillory {
namespace {

// A card-like surface: an antialiased rounded outline over a fill, on a background of its own.
void paintSurface(QPainter& painter, const QRectF& bounds)
{
    painter.setPen(QPen(QColor(90, 90, 120), 1));
    painter.setBrush(QColor(240, 236, 250));
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

QImage canvas(qreal ratio)
{
    QImage image(QSize(120, 90) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(30, 120, 60));
    return image;
}

TEST(CachedPicturePainterTest, ACachedPictureStandsWherePaintingWouldPutItUnderEveryTransform)
{
    struct Case {
        const char* name;
        qreal ratio;
        QTransform transform;
        bool cached;
    };
    const QRect target(13, 7, 80, 50);
    for (const Case& c :
         {Case{"plain", 1, {}, true}, Case{"moved by whole pixels", 1, QTransform::fromTranslate(4, 9), true},
          Case{"twice the pixels", 2, {}, true},
          Case{"moved by half a pixel", 1, QTransform::fromTranslate(0.5, 0), false},
          Case{"scaled", 1, QTransform::fromScale(1.3, 1.3), false}}) {
        QImage direct = canvas(c.ratio);
        {
            QPainter painter(&direct);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setTransform(c.transform);
            painter.translate(target.topLeft());
            paintSurface(painter, QRectF(QPointF(0, 0), target.size()));
        }
        CachedPicturePainter cache;
        // The second drawing comes from the pixmap the first one made.
        for (int drawing = 0; drawing < 2; ++drawing) {
            QImage cached = canvas(c.ratio);
            QPainter painter(&cached);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setTransform(c.transform);
            cache.draw(painter, target, {.kind = 1, .first = 2}, paintSurface);
            painter.end();
            // Blending a premultiplied pixmap rounds each channel once more than painting does.
            EXPECT_LE(testing::largestChannelDifference(direct, cached), 2) << c.name << " drawing " << drawing;
        }
        EXPECT_EQ(cache.cachedCount(), c.cached ? 1 : 0) << c.name;
    }
}

// On a fractional pixel ratio rows start at ever other places within a pixel: the picture is
// painted directly there, as it stands, instead of kept once for each place.
TEST(CachedPicturePainterTest, AnUnalignedPictureIsKeptOnlyOnAWholePixelRatio)
{
    const QRectF target(13.25, 7.5, 40, 30);
    for (const auto& [ratio, kept] : {std::pair{1.0, 1}, std::pair{2.0, 1}, std::pair{1.25, 0}, std::pair{1.5, 0}}) {
        QImage direct = canvas(ratio);
        {
            QPainter painter(&direct);
            painter.setRenderHint(QPainter::Antialiasing);
            paintSurface(painter, target);
        }
        CachedPicturePainter cache;
        for (int drawing = 0; drawing < 2; ++drawing) {
            QImage drawn = canvas(ratio);
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            cache.drawUnaligned(painter, target, {.kind = 1, .first = 2}, paintSurface);
            painter.end();
            EXPECT_LE(testing::largestChannelDifference(direct, drawn), kept ? 2 : 0)
                << "ratio " << ratio << " drawing " << drawing;
        }
        EXPECT_EQ(cache.cachedCount(), kept) << "ratio " << ratio;
    }
}

// One kept picture stretched to every size must stand where painting each size whole would put
// it: corners in place, edges taken from a pixel of their straight part, the middle filled.
TEST(CachedPicturePainterTest, AStretchedPictureStandsWherePaintingItWholeWouldPutIt)
{
    struct Case {
        const char* name;
        qreal ratio;
        QRect target;
        QTransform transform;
        int kept;
    };
    const QColor translucent(240, 236, 250, 150);
    const auto paintTranslucent = [&](QPainter& painter, const QRectF& bounds) {
        painter.setPen(QPen(QColor(90, 90, 120), 1));
        painter.setBrush(translucent);
        painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    };
    for (const Case& c : {Case{"wide", 1, QRect(13, 7, 95, 40), {}, 1}, Case{"tall", 1, QRect(3, 2, 40, 85), {}, 1},
                          Case{"twice the pixels", 2, QRect(13, 7, 95, 60), {}, 1},
                          Case{"moved by whole pixels", 1, QRect(5, 5, 60, 40), QTransform::fromTranslate(7, 3), 1},
                          Case{"no larger than its corners", 1, QRect(13, 7, 25, 60), {}, 1},
                          Case{"moved by half a pixel", 1, QRect(13, 7, 95, 40), QTransform::fromTranslate(0.5, 0), 0},
                          Case{"on a fractional ratio", 1.5, QRect(13, 7, 70, 50), {}, 0}}) {
        for (const bool opaque : {true, false}) {
            const CachedPicturePainter::Paint paint =
                opaque ? CachedPicturePainter::Paint(paintSurface) : CachedPicturePainter::Paint(paintTranslucent);
            const QColor middle = opaque ? QColor(240, 236, 250) : translucent;
            QImage direct = canvas(c.ratio);
            {
                QPainter painter(&direct);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setTransform(c.transform);
                painter.translate(c.target.topLeft());
                paint(painter, QRectF(QPointF(0, 0), c.target.size()));
            }
            CachedPicturePainter cache;
            // Another size first: the picture kept for it must serve the target too.
            const std::pair<QRect, bool> drawings[] = {
                {c.target.adjusted(0, 0, 1, 2), false}, {c.target, true}, {c.target, true}};
            for (const auto& [target, compared] : drawings) {
                QImage drawn = canvas(c.ratio);
                QPainter painter(&drawn);
                // Smooth sampling must not blend a stretched edge with its corner.
                painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
                painter.setTransform(c.transform);
                cache.drawStretched(painter, target, 12, {.kind = 1}, middle, paint);
                painter.end();
                if (!compared) {
                    continue;
                }
                EXPECT_LE(testing::largestChannelDifference(direct, drawn), c.kept > 0 ? 2 : 0)
                    << c.name << (opaque ? " opaque" : " translucent");
            }
            EXPECT_LE(cache.cachedCount(), c.kept == 0 ? 0 : 2) << c.name;
        }
    }
}

TEST(CachedPicturePainterTest, EachSizeAndLookHasItsOwnPictureUpToTheCapacity)
{
    QImage image = canvas(1);
    QPainter painter(&image);
    CachedPicturePainter cache(3);
    int painted = 0;
    const auto paint = [&](QPainter& onto, const QRectF& bounds) {
        ++painted;
        paintSurface(onto, bounds);
    };
    cache.draw(painter, QRect(0, 0, 40, 20), {.first = 1}, paint);
    cache.draw(painter, QRect(50, 30, 40, 20), {.first = 1}, paint);
    EXPECT_EQ(painted, 1);
    cache.draw(painter, QRect(0, 0, 40, 30), {.first = 1}, paint);
    cache.draw(painter, QRect(0, 0, 40, 20), {.first = 2}, paint);
    EXPECT_EQ(painted, 3);
    EXPECT_EQ(cache.cachedCount(), 3);
    // Past the capacity the old pictures go and the new one is kept.
    cache.draw(painter, QRect(0, 0, 40, 20), {.first = 3}, paint);
    EXPECT_EQ(cache.cachedCount(), 1);
    EXPECT_EQ(painted, 4);
}

} // namespace
} // namespace quillory
