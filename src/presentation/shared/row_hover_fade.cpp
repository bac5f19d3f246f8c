/*
 * Moves each kept row's linear progress towards 1 or 0 on a timer and reports the row through
 * changed(); the easing is applied only when level() is read. The timer runs while something still
 * moves and is started again by a new hovered row.
 */
#include "presentation/shared/row_hover_fade.h"

#include <QEasingCurve>

#include <algorithm>

namespace quillory {

RowHoverFade::RowHoverFade(QObject* parent)
    : QObject(parent)
{
    // About one step a frame.
    ticks_.setInterval(16);
    connect(&ticks_, &QTimer::timeout, this, &RowHoverFade::step);
}

void RowHoverFade::setHoveredRow(int row)
{
    if (row == hovered_) {
        return;
    }
    hovered_ = row;
    if (row >= 0) {
        // A row still fading out keeps its progress and rises from there.
        progress_.try_emplace(row, 0.0);
    }
    if (!ticks_.isActive()) {
        // Restarted only from rest, so idle time is not counted as progress.
        clock_.start();
        ticks_.start();
    }
}

qreal RowHoverFade::level(int row) const
{
    const auto found = progress_.find(row);
    return found == progress_.end() ? 0.0 : QEasingCurve(QEasingCurve::OutCubic).valueForProgress(found->second);
}

void RowHoverFade::reset()
{
    ticks_.stop();
    hovered_ = -1;
    // Emptied before the signals, so a listener asking level() already gets 0.
    const std::map<int, qreal> dropped = std::exchange(progress_, {});
    for (const auto& [row, progress] : dropped) {
        emit changed(row);
    }
}

void RowHoverFade::settleOn(int row)
{
    reset();
    if (row >= 0) {
        hovered_ = row;
        progress_.emplace(row, 1.0);
        emit changed(row);
    }
}

void RowHoverFade::step()
{
    // A step of 18 ms advances 18 / 180 = 0.1, so late ticks do not slow the fade.
    const qreal advance = qreal(clock_.restart()) / kDurationMs;
    bool moving = false;
    for (auto it = progress_.begin(); it != progress_.end();) {
        const int row = it->first;
        const qreal target = row == hovered_ ? 1.0 : 0.0;
        it->second =
            target > it->second ? std::min(target, it->second + advance) : std::max(target, it->second - advance);
        moving = moving || it->second != target;
        const bool rested = it->second <= 0 && row != hovered_;
        emit changed(row);
        it = rested ? progress_.erase(it) : std::next(it);
    }
    if (!moving) {
        ticks_.stop();
    }
}

} // namespace quillory
