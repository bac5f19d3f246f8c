#pragma once

#include <QString>

class QPainter;
class QPointF;
class QWidget;

namespace quillory {

// The small circle of a prompt's status in notepad's rows and header: the status's accent colour
// with a soft glow of its tint.
class NotepadStatusDot {
public:
    NotepadStatusDot() = delete;

    static constexpr double kDiameter = 7;
    // Paints the dot centred on `centre`, in the status colours `context` shows.
    static void paint(QPainter& painter, const QWidget* context, const QString& status, const QPointF& centre);
};

} // namespace quillory
