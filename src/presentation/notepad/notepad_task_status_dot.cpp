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
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NotepadTaskStatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(DialogStatus::colorOf(status_)));
    painter.drawEllipse(QRectF(0, 0, diameter_, diameter_));
    if (status_ == DialogStatus::executing && openDialogCount_ > 0) {
        const double inner = std::min(double(diameter_), 3.5);
        painter.setBrush(QColor::fromRgba(DialogStatus::colorOf(DialogStatus::open)));
        painter.drawEllipse(QRectF((diameter_ - inner) / 2, (diameter_ - inner) / 2, inner, inner));
    }
}

} // namespace quillory
