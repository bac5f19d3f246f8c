#include "presentation/notepad/notepad_tab_strip_scroller.h"

#include "presentation/notepad/notepad_scroll_bar_animation.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace quillory {

NotepadTabStripScroller::NotepadTabStripScroller(QAbstractScrollArea& strip)
    : QObject(&strip)
    , strip_(strip)
    , viewport_(strip.viewport())
    , animation_(new NotepadScrollBarAnimation(*strip.horizontalScrollBar(), this))
{
    connect(animation_, &NotepadScrollBarAnimation::finished, this, [this](int target) {
        if (pendingWheelTarget_ == target) {
            pendingWheelTarget_.reset();
        }
    });
    viewport_->installEventFilter(this);
}

void NotepadTabStripScroller::scrollBy(int direction)
{
    pendingWheelTarget_.reset();
    animation_->animateTo(strip_.horizontalScrollBar()->value() + kArrowStep * direction,
                          NotepadScrollBarAnimation::kRevealMs);
}

void NotepadTabStripScroller::centre(const QWidget& item, bool animate)
{
    pendingWheelTarget_.reset();
    const QWidget* viewport = strip_.viewport();
    const int itemCentre = item.mapTo(viewport, QPoint(item.width() / 2, 0)).x();
    const int target = strip_.horizontalScrollBar()->value() + itemCentre - viewport->width() / 2;
    if (animate) {
        animation_->animateTo(target, NotepadScrollBarAnimation::kRevealMs);
    } else {
        animation_->jumpTo(target);
    }
}

bool NotepadTabStripScroller::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport kept from the start: while the strip is being destroyed its events still come
    // here, when asking the strip for its viewport is no longer allowed.
    if (watched != viewport_ || event->type() != QEvent::Wheel) {
        return QObject::eventFilter(watched, event);
    }
    const auto* wheel = static_cast<QWheelEvent*>(event);
    // Pixels where the device reports them, else a notch (120) as 100 px.
    const int vertical = !wheel->pixelDelta().isNull() ? wheel->pixelDelta().y() : wheel->angleDelta().y() * 5 / 6;
    if (vertical == 0) {
        return false;
    }
    const QScrollBar* bar = strip_.horizontalScrollBar();
    const int base = pendingWheelTarget_.value_or(bar->value());
    // Turning the wheel down (towards the user) moves towards the end of the strip.
    const int target = std::clamp(base - vertical, bar->minimum(), bar->maximum());
    if (target != base) {
        pendingWheelTarget_ = target;
        animation_->animateTo(target, 110);
    }
    return true;
}

} // namespace quillory
