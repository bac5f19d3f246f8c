#include "presentation/notepad/notepad_drag_auto_scroller.h"

#include "core/utils/timer_factory.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace quillory {

NotepadDragAutoScroller::NotepadDragAutoScroller(TimerFactory& timers, QObject* parent)
    : QObject(parent)
    , timer_(timers.createSingleShot([this] { advance(); }))
{
}

NotepadDragAutoScroller::~NotepadDragAutoScroller() = default;

int NotepadDragAutoScroller::stepFor(const QRect& box, const QPoint& pointer, Qt::Orientation orientation)
{
    // Edges included: the box's far edges lie at its start plus its extent.
    const int left = box.x();
    const int top = box.y();
    const int right = box.x() + box.width();
    const int bottom = box.y() + box.height();
    const bool horizontal = orientation == Qt::Horizontal;
    const int across = horizontal ? pointer.y() : pointer.x();
    if (across < (horizontal ? top : left) || across > (horizontal ? bottom : right)) {
        return 0;
    }
    const int along = horizontal ? pointer.x() : pointer.y();
    if (along <= (horizontal ? left : top) + kEdgeZone) {
        return -kStep;
    }
    if (along >= (horizontal ? right : bottom) - kEdgeZone) {
        return kStep;
    }
    return 0;
}

void NotepadDragAutoScroller::update(QAbstractScrollArea* area, Qt::Orientation orientation,
                                     const QPoint& globalPointer)
{
    if (area == nullptr || !area->isVisible()) {
        stop();
        return;
    }
    // The list's whole box, its scroll bar included: a pointer resting on the left list's bar is
    // still over the list, not beside it.
    const QRect box(area->mapToGlobal(QPoint(0, 0)), area->size());
    const int step = stepFor(box, globalPointer, orientation);
    if (step == 0) {
        stop();
        return;
    }
    const bool wasRunning = isRunning();
    area_ = area;
    orientation_ = orientation;
    delta_ = step;
    if (!wasRunning) {
        timer_->start(kTickMs);
    }
}

void NotepadDragAutoScroller::stop()
{
    timer_->stop();
    area_.clear();
    delta_ = 0;
}

void NotepadDragAutoScroller::advance()
{
    if (area_.isNull() || delta_ == 0) {
        stop();
        return;
    }
    QScrollBar* bar = orientation_ == Qt::Horizontal ? area_->horizontalScrollBar() : area_->verticalScrollBar();
    // Jumps, no animation: the next tick follows 16 ms later.
    const int next = std::clamp(bar->value() + delta_, bar->minimum(), bar->maximum());
    if (next != bar->value()) {
        bar->setValue(next);
    }
    timer_->start(kTickMs);
}

} // namespace quillory
