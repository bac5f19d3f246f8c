#pragma once

#include <QRectF>

namespace quillory {

// The window at one moment, in the desktop's logical coordinates (the client area).
struct WindowSnapshot {
    QRectF bounds;
    bool isMaximized = false;
    bool isFullScreen = false;
};

} // namespace quillory
