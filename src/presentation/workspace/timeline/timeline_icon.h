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

    static void paint(QPainter& painter, Kind kind, const QRectF& box, const QColor& color);
    // The icon as a QIcon for a button, at `size` logical pixels.
    static QIcon icon(Kind kind, int size, const QColor& color);
};

} // namespace quillory
