#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace quillory {

// The small line icons of the task pane and its cards (and of the board's toolbar), drawn in code
// so that they take the theme's colours and stay sharp at any scale.
class TimelineIcon {
public:
    enum class Kind {
        openInFull,
        closeFullscreen,
        history,
        deleteOutline,
        moreVertical,
        stickyNote,
        dropDown,
        plus,
        arrowBack,
        edit,
        search,
        close,
        inbox
    };

    TimelineIcon() = delete;

    // Copied from pixels kept for the icon wherever the painter only moves (stroking an
    // antialiased path costs many times copying it, and a list repaints the same few icons at the
    // same places within a pixel), and stroked where it scales or turns. Each icon is one path in
    // one colour, so the copy is the stroke's own pixels. The icons of every view share one store.
    static void paint(QPainter& painter, Kind kind, const QRectF& box, const QColor& color);
    // The icon stroked where it stands, which the copies reproduce.
    static void stroke(QPainter& painter, Kind kind, const QRectF& box, const QColor& color);
    // The icon as a QIcon for a button, at `size` logical pixels.
    static QIcon icon(Kind kind, int size, const QColor& color);
};

} // namespace quillory
