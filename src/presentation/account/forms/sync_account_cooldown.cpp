/*
 * Counts down whole seconds to a given end time. setEndsAt() reads the clock once, and from then
 * on tick() takes off one second per timer shot and starts the next. Both call onChanged_ so that
 * the owner can redraw.
 */
#include "presentation/account/forms/sync_account_cooldown.h"

#include "core/utils/clock.h"
#include "core/utils/timer_factory.h"

namespace quillory {

SyncAccountCooldown::SyncAccountCooldown(const Clock& clock, TimerFactory& timers, std::function<void()> onChanged)
    : clock_(clock)
    , timer_(timers.createSingleShot([this] { tick(); }))
    , onChanged_(std::move(onChanged))
{
}

SyncAccountCooldown::~SyncAccountCooldown() = default;

void SyncAccountCooldown::setEndsAt(std::optional<qint64> endsAtMs)
{
    // Setting the same end again neither restarts the count nor calls onChanged_.
    if (endsAtMs == endsAtMs_) {
        return;
    }
    endsAtMs_ = endsAtMs;
    timer_->stop();
    remainingSeconds_.reset();
    if (endsAtMs) {
        const qint64 left = *endsAtMs - clock_.nowMs();
        if (left > 0) {
            // Rounds up: 1500 ms left gives (1500 + 999) / 1000 = 2 seconds.
            remainingSeconds_ = static_cast<int>((left + 999) / 1000);
            timer_->start(1000);
        }
    }
    if (onChanged_) {
        onChanged_();
    }
}

void SyncAccountCooldown::stop()
{
    timer_->stop();
}

void SyncAccountCooldown::tick()
{
    if (!remainingSeconds_ || *remainingSeconds_ <= 1) {
        remainingSeconds_.reset();
    } else {
        remainingSeconds_ = *remainingSeconds_ - 1;
        timer_->start(1000);
    }
    if (onChanged_) {
        onChanged_();
    }
}

QString SyncAccountCooldown::format(int seconds)
{
    // 75 seconds become "1:15" and 5 become "0:05".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace quillory
