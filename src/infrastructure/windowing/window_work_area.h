#pragma once

#include <QRectF>
#include <QString>

namespace quillory {

// One display's visible area (without menu bars, docks and task bars).
struct WindowWorkArea {
    QString id;
    QRectF rect;
    bool isPrimary = false;
};

} // namespace quillory
