/*
 * Draws small icons from paths whose points are fractions of a square, so one set of numbers
 * serves every size. The shapes live only in stroke: paint reaches it through a store of finished
 * pictures shared by all callers, while icon calls it directly on a transparent pixmap. A change
 * to a shape in stroke therefore shows in both. The store's key holds just the kind and the colour
 * besides the box, so stroke must not let its look depend on other state.
 */
#include "presentation/workspace/timeline/timeline_icon.h"

#include "presentation/shared/cached_picture_painter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillory {

void TimelineIcon::paint(QPainter& painter, Kind kind, const QRectF& box, const QColor& color)
{
    // A few kinds in a few colours at a few places within a pixel; more means the theme changed.
    static CachedPicturePainter kept(128);
    // Painted in the colour the key holds, so two colours alike to 8 bits share their pixels rightly.
    const QRgb rgba = color.rgba();
    // The callback strokes into the bounds it is given, not into box, and with the colour rebuilt
    // from the key. A new input that alters the look has to join the key too, or a kept picture
    // would be reused for the wrong look.
    kept.drawUnaligned(painter, box, {.kind = int(kind), .first = rgba}, [&](QPainter& onto, const QRectF& bounds) {
        stroke(onto, kind, bounds, QColor::fromRgba(rgba));
    });
}

void TimelineIcon::stroke(QPainter& painter, Kind kind, const QRectF& box, const QColor& color)
{
    // Pen, brush and render hint are changed below, so every way out of this method needs a
    // matching restore.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = std::min(box.width(), box.height());
    // The icon fills the largest square centred in the box. A box of 24 by 16 at (0, 0) gives s =
    // 16 and o = (4, 0), so at(0.5, 0.5) is (12, 8), the box's centre.
    const QPointF o = box.center() - QPointF(s / 2, s / 2);
    const auto at = [&](qreal x, qreal y) { return o + QPointF(x * s, y * s); };
    // The line grows with the icon but never gets thinner than 1.2: s = 22 gives 2, while s = 12
    // would give 1.09 and is raised to 1.2.
    QPen pen(color, std::max(1.2, s / 11), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    // drawPath fills open shapes as well, so a brush left over from the caller would turn the
    // outlines into solid patches.
    painter.setBrush(Qt::NoBrush);
    QPainterPath path;
    switch (kind) {
    case Kind::openInFull:
        path.moveTo(at(0.55, 0.18));
        path.lineTo(at(0.82, 0.18));
        path.lineTo(at(0.82, 0.45));
        path.moveTo(at(0.82, 0.18));
        path.lineTo(at(0.55, 0.45));
        path.moveTo(at(0.45, 0.82));
        path.lineTo(at(0.18, 0.82));
        path.lineTo(at(0.18, 0.55));
        path.moveTo(at(0.18, 0.82));
        path.lineTo(at(0.45, 0.55));
        break;
    case Kind::closeFullscreen:
        path.moveTo(at(0.55, 0.20));
        path.lineTo(at(0.55, 0.45));
        path.lineTo(at(0.80, 0.45));
        path.moveTo(at(0.55, 0.45));
        path.lineTo(at(0.82, 0.18));
        path.moveTo(at(0.45, 0.80));
        path.lineTo(at(0.45, 0.55));
        path.lineTo(at(0.20, 0.55));
        path.moveTo(at(0.45, 0.55));
        path.lineTo(at(0.18, 0.82));
        break;
    case Kind::history:
        // Moves to the arc's start first; otherwise arcTo would draw a line to it from the path's
        // current point. Angles count anticlockwise from three o'clock, so -330 runs clockwise
        // from 200 to 230 and leaves a gap of 30 degrees at the lower left.
        path.arcMoveTo(QRectF(at(0.16, 0.16), at(0.84, 0.84)), 200);
        path.arcTo(QRectF(at(0.16, 0.16), at(0.84, 0.84)), 200, -330);
        path.moveTo(at(0.5, 0.32));
        path.lineTo(at(0.5, 0.5));
        path.lineTo(at(0.63, 0.6));
        path.moveTo(at(0.12, 0.40));
        path.lineTo(at(0.19, 0.53));
        path.lineTo(at(0.30, 0.44));
        break;
    case Kind::deleteOutline:
        path.addRoundedRect(QRectF(at(0.27, 0.32), at(0.73, 0.86)), s * 0.05, s * 0.05);
        path.moveTo(at(0.18, 0.25));
        path.lineTo(at(0.82, 0.25));
        path.moveTo(at(0.40, 0.25));
        path.lineTo(at(0.42, 0.15));
        path.lineTo(at(0.58, 0.15));
        path.lineTo(at(0.60, 0.25));
        path.moveTo(at(0.43, 0.44));
        path.lineTo(at(0.43, 0.74));
        path.moveTo(at(0.57, 0.44));
        path.lineTo(at(0.57, 0.74));
        break;
    case Kind::moreVertical:
        // The dots are filled without an outline, as a pen would add half its width to each
        // radius: at s = 20 the radius is 1.7 and the pen would add about 0.9.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        for (const qreal y : {0.22, 0.5, 0.78}) {
            painter.drawEllipse(at(0.5, y), s * 0.085, s * 0.085);
        }
        // The dots are already drawn and path is empty, so this case leaves early and has to undo
        // the save itself.
        painter.restore();
        return;
    case Kind::stickyNote:
        path.moveTo(at(0.2, 0.2));
        path.lineTo(at(0.8, 0.2));
        path.lineTo(at(0.8, 0.6));
        path.lineTo(at(0.6, 0.8));
        path.lineTo(at(0.2, 0.8));
        path.closeSubpath();
        path.moveTo(at(0.8, 0.6));
        path.lineTo(at(0.6, 0.6));
        path.lineTo(at(0.6, 0.8));
        break;
    case Kind::dropDown:
        // A solid triangle, again without a pen so that it keeps its exact size; it also draws and
        // restores on its own.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        path.moveTo(at(0.3, 0.42));
        path.lineTo(at(0.7, 0.42));
        path.lineTo(at(0.5, 0.62));
        path.closeSubpath();
        painter.drawPath(path);
        painter.restore();
        return;
    case Kind::plus:
        path.moveTo(at(0.5, 0.22));
        path.lineTo(at(0.5, 0.78));
        path.moveTo(at(0.22, 0.5));
        path.lineTo(at(0.78, 0.5));
        break;
    case Kind::arrowBack:
        path.moveTo(at(0.80, 0.5));
        path.lineTo(at(0.22, 0.5));
        // The head is drawn as one line through the tip, which gives the tip a round join.
        path.moveTo(at(0.45, 0.27));
        path.lineTo(at(0.22, 0.5));
        path.lineTo(at(0.45, 0.73));
        break;
    case Kind::edit:
        path.moveTo(at(0.2, 0.8));
        path.lineTo(at(0.22, 0.65));
        path.lineTo(at(0.65, 0.22));
        path.lineTo(at(0.78, 0.35));
        path.lineTo(at(0.35, 0.78));
        path.closeSubpath();
        break;
    case Kind::search:
        // A lens and its handle.
        path.addEllipse(QRectF(at(0.2, 0.2), at(0.64, 0.64)));
        // The lens has its centre at 0.42 and radius 0.22, so its edge on the diagonal is near
        // 0.576. The handle starts just outside at 0.6, and the width of the two strokes closes
        // the gap.
        path.moveTo(at(0.6, 0.6));
        path.lineTo(at(0.8, 0.8));
        break;
    case Kind::close:
        path.moveTo(at(0.28, 0.28));
        path.lineTo(at(0.72, 0.72));
        path.moveTo(at(0.72, 0.28));
        path.lineTo(at(0.28, 0.72));
        break;
    case Kind::inbox:
        // A tray with its slanted sides and the dip where things land.
        path.moveTo(at(0.18, 0.55));
        path.lineTo(at(0.3, 0.24));
        path.lineTo(at(0.7, 0.24));
        path.lineTo(at(0.82, 0.55));
        path.lineTo(at(0.82, 0.78));
        path.lineTo(at(0.18, 0.78));
        path.closeSubpath();
        path.moveTo(at(0.18, 0.55));
        path.lineTo(at(0.38, 0.55));
        path.lineTo(at(0.43, 0.64));
        path.lineTo(at(0.57, 0.64));
        path.lineTo(at(0.62, 0.55));
        path.lineTo(at(0.82, 0.55));
        break;
    }
    painter.drawPath(path);
    painter.restore();
}

QIcon TimelineIcon::icon(Kind kind, int size, const QColor& color)
{
    // Without an application object the scale falls back to 1. At 1.5 an icon of size 16 gets 24
    // by 24 real pixels.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    // Set before the painter is opened, so that stroke can work in logical units from 0 to size.
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    stroke(painter, kind, QRectF(0, 0, size, size), color);
    // Painting has to end before the pixmap is shared with the QIcon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace quillory
