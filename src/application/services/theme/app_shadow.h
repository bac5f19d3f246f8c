#pragma once

#include <QColor>
#include <QPointF>

namespace quillory {

// One drop shadow: its colour, how far it is moved, how soft it is and how far it grows.
struct AppShadow {
    QColor color;
    QPointF offset;
    qreal blurRadius = 0;
    qreal spreadRadius = 0;

    bool operator==(const AppShadow&) const = default;
};

} // namespace quillory
