#pragma once

#include <QRectF>

namespace quillory {

// Where a window stands in one presentation mode: its unmaximized bounds and whether it is maximized.
struct WindowPlacement {
    QRectF bounds;
    bool maximized = false;

    WindowPlacement withBounds(const QRectF& next) const { return {next, maximized}; }

    // Exact comparison of the four edges (QRectF's own == is fuzzy).
    bool operator==(const WindowPlacement& other) const
    {
        return bounds.left() == other.bounds.left() && bounds.top() == other.bounds.top() &&
               bounds.right() == other.bounds.right() && bounds.bottom() == other.bounds.bottom() &&
               maximized == other.maximized;
    }
};

} // namespace quillory
