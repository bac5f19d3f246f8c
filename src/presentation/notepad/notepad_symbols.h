#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace quillory {

// The small symbols of notepad mode's chrome, drawn in code in the theme's colours at the size of
// their box, so no font has to carry them.
class NotepadSymbols {
public:
    NotepadSymbols() = delete;

    // A chevron pointing left (towards the start) or right.
    static void chevron(QPainter& painter, const QRectF& box, const QColor& color, bool left);
    // A cross: close.
    static void close(QPainter& painter, const QRectF& box, const QColor& color);
    // A lens and its handle: search.
    static void search(QPainter& painter, const QRectF& box, const QColor& color);
    // A window with a row of tabs along its top: the task bar on top.
    static void tabBar(QPainter& painter, const QRectF& box, const QColor& color);
    // A window with a column along its left side: the task bar on the left.
    static void sideBar(QPainter& painter, const QRectF& box, const QColor& color);
    // A ruled page with a pencil across its corner: notepad mode.
    static void notepad(QPainter& painter, const QRectF& box, const QColor& color);
    // A check mark.
    static void check(QPainter& painter, const QRectF& box, const QColor& color);
};

} // namespace quillory
