/*
 * Compares icons drawn by the paint call with the same icons drawn by the stroke call, pixel for
 * pixel. For each placement and icon kind one stroked image is the reference and two painted ones
 * must equal it, all on the same backdrop under the same transform and clip. The cases run in a
 * fixed order within one test, so pixels kept from an earlier case can be met by a later one.
 */
#include "presentation/workspace/timeline/timeline_icon.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace quillory {
namespace {

constexpr TimelineIcon::Kind kKinds[] = {TimelineIcon::Kind::openInFull,   TimelineIcon::Kind::closeFullscreen,
                                         TimelineIcon::Kind::history,      TimelineIcon::Kind::deleteOutline,
                                         TimelineIcon::Kind::moreVertical, TimelineIcon::Kind::stickyNote,
                                         TimelineIcon::Kind::dropDown,     TimelineIcon::Kind::plus,
                                         TimelineIcon::Kind::arrowBack,    TimelineIcon::Kind::edit,
                                         TimelineIcon::Kind::search,       TimelineIcon::Kind::close,
                                         TimelineIcon::Kind::inbox};

// A card's surface under the icons, with a seam of another colour, so that a copied icon blended
// onto the wrong pixels or at the wrong place shows.
QImage canvas(qreal ratio, QImage::Format format)
{
    // The size is in device pixels: a ratio of 2 gives 128 by 96, while painting stays in units of
    // 64 by 48.
    QImage image(QSize(64, 48) * ratio, format);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(246, 242, 252));
    QPainter painter(&image);
    // The band runs from y 21.5 to 24.5 and so passes behind a box such as (12, 9, 16, 16), which
    // reaches down to 25.
    painter.fillRect(QRectF(0, 21.5, 64, 3), QColor(40, 90, 160));
    return image;
}

// The cases fill this with designated initializers, which must follow the order of these fields; a
// field left out keeps its default.
struct Drawing {
    qreal ratio = 1;
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    QTransform transform;
    QRectF box;
    QColor color;
};

QImage paintIcon(const Drawing& drawing, TimelineIcon::Kind kind, bool stroked)
{
    QImage image = canvas(drawing.ratio, drawing.format);
    QPainter painter(&image);
    painter.setTransform(drawing.transform);
    // Set after the transform, the clip is in the transformed coordinates: scaled by 1.5 it spans
    // x 3 to 78 instead of 2 to 52.
    painter.setClipRect(QRectF(2, 3, 50, 40));
    if (stroked) {
        TimelineIcon::stroke(painter, kind, drawing.box, drawing.color);
    } else {
        TimelineIcon::paint(painter, kind, drawing.box, drawing.color);
    }
    return image;
}

// The icons share their kept pixels across every case, so a case that copied another's (kept for
// another place within a pixel, another colour or another size) would show here too.
TEST(TimelineIconTest, APaintedIconHasThePixelsOfItsStrokeWhereverItStands)
{
    QColor translucent(90, 96, 120);
    translucent.setAlphaF(0.61);
    // Many cases differ from another in one respect. The translucent one shares its size, its RGB
    // and its place within a pixel (.75, .125) with "elsewhere within a pixel", so a copy chosen
    // without regard to alpha would show. The painter's move counts for the place as well: 12.3 +
    // 3.5 puts the left edge at 15.8. The box cut by the clip reaches x 56.5 and y 46.5, past the
    // clip's 52 and 43.
    const struct {
        const char* name;
        Drawing drawing;
    } cases[] = {
        {"on whole pixels", {.box = QRectF(12, 9, 16, 16), .color = QColor(90, 96, 120)}},
        {"whole pixels further", {.box = QRectF(19, 12, 16, 16), .color = QColor(90, 96, 120)}},
        {"within a pixel", {.box = QRectF(12.25, 9.5, 16, 16), .color = QColor(90, 96, 120)}},
        {"elsewhere within a pixel", {.box = QRectF(12.75, 9.125, 16, 16), .color = QColor(90, 96, 120)}},
        {"larger", {.box = QRectF(12.25, 9.5, 20, 20), .color = QColor(90, 96, 120)}},
        {"in a translucent colour", {.box = QRectF(30.75, 14.125, 16, 16), .color = translucent}},
        {"in another colour", {.box = QRectF(12.25, 9.5, 16, 16), .color = QColor(200, 40, 60)}},
        {"moved by the painter",
         {.transform = QTransform::fromTranslate(3.5, -2), .box = QRectF(12.3, 9.9, 16, 16), .color = Qt::black}},
        {"on an opaque image",
         {.format = QImage::Format_RGB32, .box = QRectF(20.6, 11.5, 18, 14), .color = QColor(30, 30, 30)}},
        {"cut by the clip", {.box = QRectF(40.5, 30.5, 16, 16), .color = QColor(90, 96, 120)}},
        {"at twice the pixels", {.ratio = 2, .box = QRectF(12.25, 9.5, 16, 16), .color = QColor(90, 96, 120)}},
        {"scaled", {.transform = QTransform::fromScale(1.5, 1.5), .box = QRectF(6, 4, 16, 16), .color = Qt::black}},
        {"turned", {.transform = QTransform().rotate(30), .box = QRectF(20, 2, 16, 16), .color = Qt::black}},
    };
    for (const auto& c : cases) {
        for (const TimelineIcon::Kind kind : kKinds) {
            const QImage stroked = paintIcon(c.drawing, kind, true);
            // The first drawing may make the pixels, the second copies what was kept.
            for (int drawing = 0; drawing < 2; ++drawing) {
                // Each pass paints on a new canvas; a second icon over the first would blend its
                // translucent pixels twice and differ from the stroke.
                EXPECT_EQ(paintIcon(c.drawing, kind, false), stroked)
                    << c.name << ", icon " << int(kind) << ", drawing " << drawing;
            }
        }
    }
}

} // namespace
} // namespace quillory
