/*
 * Drives a scroll bar by writing each value of a single QVariantAnimation into it. animateTo() and
 * jumpTo() both stop the current run first, so two runs never compete for the bar.
 */
#include "presentation/notepad/notepad_scroll_bar_animation.h"

#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>

namespace quillory {

NotepadScrollBarAnimation::NotepadScrollBarAnimation(QScrollBar& bar, QObject* parent)
    : QObject(parent)
    , bar_(bar)
    , animation_(new QVariantAnimation(this))
{
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { bar_.setValue(value.toInt()); });
    connect(animation_, &QVariantAnimation::finished, this, [this] { emit finished(animation_->endValue().toInt()); });
}

void NotepadScrollBarAnimation::animateTo(int target, int durationMs)
{
    // Stopping a run early does not emit the animation's finished signal, so a replaced run stays
    // silent.
    animation_->stop();
    const int clamped = std::clamp(target, bar_.minimum(), bar_.maximum());
    // Compared after clamping: with a range of 0 to 100 and the bar at 100, a target of 250 starts
    // no run and emits no finished().
    if (clamped == bar_.value()) {
        return;
    }
    animation_->setStartValue(bar_.value());
    animation_->setEndValue(clamped);
    animation_->setDuration(durationMs);
    animation_->start();
}

void NotepadScrollBarAnimation::jumpTo(int target)
{
    animation_->stop();
    bar_.setValue(std::clamp(target, bar_.minimum(), bar_.maximum()));
}

bool NotepadScrollBarAnimation::isRunning() const
{
    return animation_->state() == QAbstractAnimation::Running;
}

std::optional<int> NotepadScrollBarAnimation::target() const
{
    return isRunning() ? std::optional(animation_->endValue().toInt()) : std::nullopt;
}

} // namespace quillory
