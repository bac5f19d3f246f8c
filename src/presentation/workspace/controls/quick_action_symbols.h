#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace quillory {

// The symbols of the quick-action row, drawn in code at the size of their box.
class QuickActionSymbols {
public:
    QuickActionSymbols() = delete;

    // Four tiles: grouping by status.
    static void category(QPainter& painter, const QRectF& box, const QColor& color);
    // Stacked bars of falling length: grouping by priority.
    static void segment(QPainter& painter, const QRectF& box, const QColor& color);
    // Rising columns: priority numbers.
    static void barChart(QPainter& painter, const QRectF& box, const QColor& color);
    // A small chevron pointing up or down.
    static void arrow(QPainter& painter, const QRectF& box, const QColor& color, bool up);
    // A plus: new task, new project.
    static void add(QPainter& painter, const QRectF& box, const QColor& color);
    // Two overlapping sheets: copy.
    static void copy(QPainter& painter, const QRectF& box, const QColor& color);
    // Three columns of cards: the kanban board.
    static void board(QPainter& painter, const QRectF& box, const QColor& color);
};

} // namespace quillory
