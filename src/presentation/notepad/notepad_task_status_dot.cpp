/*
 * Draws a task's status dot through one static function, shared by the widget and by callers that
 * paint with their own painter.
 */
#include "presentation/notepad/notepad_task_status_dot.h"

#include "core/dialog_status.h"

#include <QPainter>

#include <algorithm>

namespace quillory {

NotepadTaskStatusDot::NotepadTaskStatusDot(QString status, int openDialogCount, int diameter, QWidget* parent)
    : QWidget(parent)
    , status_(std::move(status))
    , openDialogCount_(openDialogCount)
    , diameter_(diameter)
{
    setFixedSize(diameter, diameter);
    // Clicks and hover pass through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NotepadTaskStatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(0, 0, diameter_, diameter_), status_, openDialogCount_);
}

void NotepadTaskStatusDot::paint(QPainter& painter, const QRectF& bounds, const QString& status, qint64 openDialogCount)
{
    // The painter may be the caller's, so its pen, brush and hints are restored at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(DialogStatus::colorOf(status)));
    painter.drawEllipse(bounds);
    if (status == DialogStatus::executing && openDialogCount > 0) {
        // In a dot 8 wide the inner one is 3.5 wide and starts 2.25 from the edge; in a dot
        // narrower than 3.5 it fills the width.
        const double inner = std::min(bounds.width(), 3.5);
        painter.setBrush(QColor::fromRgba(DialogStatus::colorOf(DialogStatus::open)));
        painter.drawEllipse(QRectF(bounds.center().x() - inner / 2, bounds.center().y() - inner / 2, inner, inner));
    }
    painter.restore();
}

} // namespace quillory
