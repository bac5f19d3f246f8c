#pragma once

#include <QPainterPath>
#include <QRectF>

class QPainter;
class QPen;

namespace quillory {

// The outline of a tab of notepad's top task bar: its sides slant in slightly towards a top edge
// with small rounded corners, and it has no bottom edge, so the tab stands open towards the editor
// below it. The slant is the smaller of a quarter of the width and half a pixel, the corner radius
// the smaller of a quarter of the shorter side and 2 pixels.
class NotepadTabBorder {
public:
    NotepadTabBorder() = delete;

    static qreal slant(const QRectF& rect);
    static qreal cornerRadius(const QRectF& rect);
    // From the bottom-left corner up, along the top and down to the bottom-right corner.
    static QPainterPath outline(const QRectF& rect);
    // The outline closed along the bottom edge: what the tab fills and clips to.
    static QPainterPath outerPath(const QRectF& rect);
    // Strokes the outline inside `rect` (shrunk by half the pen's width on every edge); nothing
    // for an empty rectangle, a pen of no width or no pen.
    static void paint(QPainter& painter, const QRectF& rect, const QPen& pen);
};

} // namespace quillory
