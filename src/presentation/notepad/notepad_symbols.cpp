/*
 * Draws each symbol from fractions of the box it is given, so it scales with the box. The usual
 * path is centred() for a square working area, strokeFor() for a round-ended pen fitted to that
 * area, then a few lines or shapes. The two task bar symbols share windowFrame() and fill a part
 * of the window it returns. Every public method saves and restores the painter, so the caller's
 * pen, brush and render hints survive.
 */
#include "presentation/notepad/notepad_symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillory {
namespace {

// The square of `fraction` of the box's shorter side, centred in it.
QRectF centred(const QRectF& box, qreal fraction)
{
    // Taking the shorter side keeps symbols undistorted in oblong boxes: a 20 by 16 box at 0.5
    // gives a square of 8.
    const qreal size = std::min(box.width(), box.height()) * fraction;
    return {box.center().x() - size / 2, box.center().y() - size / 2, size, size};
}

QPen strokeFor(const QRectF& area, const QColor& color, qreal weight = 0.12)
{
    // The width never drops below 1.2, so small symbols stay visible: an area 8 wide at 0.12 would
    // give 0.96 and gets 1.2, while at 0.16 it gets 1.28.
    return QPen(color, std::max<qreal>(1.2, area.width() * weight), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws the outline of a small window filling most of the box and answers its rectangle; the pen
// stays set for what is drawn inside it.
QRectF windowFrame(QPainter& painter, const QRectF& box, const QColor& color)
{
    // This helper changes the painter's state without saving it, so callers must call save()
    // first. In a box of 20 the area is 17.2 wide, and about 2.06 is cut off above and below to
    // make the window wider than tall.
    const QRectF area = centred(box, 0.86);
    const QRectF window = area.adjusted(0.5, area.height() * 0.12, -0.5, -area.height() * 0.12);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(strokeFor(area, color, 0.09));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(window, 2, 2);
    return window;
}

} // namespace

void NotepadSymbols::chevron(QPainter& painter, const QRectF& box, const QColor& color, bool left)
{
    const QRectF area = centred(box, 0.5);
    // `near` is the x of the tip and `far` that of the two open ends. In a box 16 wide at x 0 the
    // area runs from 4 to 12: pointing left, the tip is at 6.4 and the ends at 10; pointing right,
    // 9.6 and 6.
    const qreal near = left ? area.left() + area.width() * 0.3 : area.right() - area.width() * 0.3;
    const qreal far = left ? area.right() - area.width() * 0.25 : area.left() + area.width() * 0.25;
    QPainterPath path(QPointF(far, area.top()));
    path.lineTo(near, area.center().y());
    path.lineTo(far, area.bottom());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(strokeFor(area, color, 0.16));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void NotepadSymbols::close(QPainter& painter, const QRectF& box, const QColor& color)
{
    const QRectF area = centred(box, 0.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(strokeFor(area, color, 0.16));
    painter.drawLine(area.topLeft(), area.bottomRight());
    painter.drawLine(area.topRight(), area.bottomLeft());
    painter.restore();
}

void NotepadSymbols::search(QPainter& painter, const QRectF& box, const QColor& color)
{
    const QRectF area = centred(box, 0.8);
    // The lens takes 62 percent of the area, leaving the lower right for the handle.
    const qreal lens = area.width() * 0.62;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(strokeFor(area, color));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(area.left() + 1, area.top() + 1, lens, lens));
    // The handle starts at 0.85 of the lens's square because a circle's lower right point at 45
    // degrees lies at about 0.5 + 0.354 of it, so the line meets the rim.
    painter.drawLine(QPointF(area.left() + 1 + lens * 0.85, area.top() + 1 + lens * 0.85),
                     QPointF(area.right() - 1, area.bottom() - 1));
    painter.restore();
}

void NotepadSymbols::tabBar(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.save();
    const QRectF window = windowFrame(painter, box, color);
    // The strip, with one tab of it filled.
    const qreal strip = window.height() * 0.32;
    // Still uses the pen windowFrame() set, so it must be drawn before the pen is switched off for
    // the filled tab.
    painter.drawLine(QPointF(window.left(), window.top() + strip), QPointF(window.right(), window.top() + strip));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRect(QRectF(window.left() + 1, window.top() + 1, window.width() * 0.36, strip - 1));
    painter.restore();
}

void NotepadSymbols::sideBar(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.save();
    const QRectF window = windowFrame(painter, box, color);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The offsets of 1 start the column just inside the frame's left and top edges and end it 1
    // above the bottom.
    painter.drawRect(QRectF(window.left() + 1, window.top() + 1, window.width() * 0.34 - 1, window.height() - 2));
    painter.restore();
}

void NotepadSymbols::notepad(QPainter& painter, const QRectF& box, const QColor& color)
{
    const QRectF area = centred(box, 0.9);
    const QRectF page(area.left() + area.width() * 0.08, area.top() + area.height() * 0.04, area.width() * 0.66,
                      area.height() * 0.88);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen = strokeFor(area, color, 0.08);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(page, 1.5, 1.5);
    for (int line = 1; line <= 3; ++line) {
        // Dividing by 4.5 leaves the lower part of the page free for the pencil: on a page 90 high
        // the lines fall at 20, 40 and 60.
        const qreal y = page.top() + page.height() * line / 4.5;
        painter.drawLine(QPointF(page.left() + page.width() * 0.22, y), QPointF(page.right() - page.width() * 0.22, y));
    }
    // The pencil, from the page's lower middle out past its right edge.
    pen.setWidthF(std::max<qreal>(1.6, area.width() * 0.14));
    // The painter holds its own copy of the pen, so the new width takes effect only when the pen
    // is set again.
    painter.setPen(pen);
    painter.drawLine(QPointF(page.center().x(), page.bottom() - page.height() * 0.12),
                     QPointF(area.right() - area.width() * 0.04, page.top() + page.height() * 0.3));
    painter.restore();
}

void NotepadSymbols::check(QPainter& painter, const QRectF& box, const QColor& color)
{
    const QRectF area = centred(box, 0.62);
    // In a 10 by 10 area at the origin the stroke runs from (0, 5) down to (3.8, 8.8) and up to
    // (10, 1.2).
    QPainterPath path(QPointF(area.left(), area.center().y()));
    path.lineTo(area.left() + area.width() * 0.38, area.bottom() - area.height() * 0.12);
    path.lineTo(area.right(), area.top() + area.height() * 0.12);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(strokeFor(area, color, 0.16));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

} // namespace quillory
