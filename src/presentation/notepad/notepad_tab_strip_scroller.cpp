#include "presentation/notepad/notepad_tab_strip_scroller.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>

namespace quillory {

NotepadTabStripScroller::NotepadTabStripScroller(QAbstractScrollArea& strip)
    : QObject(&strip)
    , strip_(strip)
    , viewport_(strip.viewport())
    , animation_(new QVariantAnimation(this))
{
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { strip_.horizontalScrollBar()->setValue(value.toInt()); });
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        if (pendingWheelTarget_ == animation_->endValue().toInt()) {
            pendingWheelTarget_.reset();
        }
    });
    viewport_->installEventFilter(this);
}

void NotepadTabStripScroller::scrollBy(int direction)
{
    pendingWheelTarget_.reset();
    const QScrollBar* bar = strip_.horizontalScrollBar();
    animateTo(std::clamp(bar->value() + kArrowStep * direction, bar->minimum(), bar->maximum()), 180);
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
        animateTo(target, 110);
    }
    return true;
}

void NotepadTabStripScroller::animateTo(int target, int durationMs)
{
    animation_->stop();
    animation_->setStartValue(strip_.horizontalScrollBar()->value());
    animation_->setEndValue(target);
    animation_->setDuration(durationMs);
    animation_->start();
}

} // namespace quillory
