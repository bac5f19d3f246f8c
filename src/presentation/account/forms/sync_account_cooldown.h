#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace quillory {

class Clock;
class SingleShotTimer;
class TimerFactory;

// The countdown of a form's "send again" action. The remaining whole seconds are taken from the
// end time once (a remainder counts as a full second) and then step down by one a second without
// looking at the clock again, so 60 s ahead reads 1:00, then 0:59 down to 0:01, and the action is
// free 60 ticks later. An unchanged end time leaves a running countdown alone.
class SyncAccountCooldown {
public:
    SyncAccountCooldown(const Clock& clock, TimerFactory& timers, std::function<void()> onChanged);
    ~SyncAccountCooldown();

    // Milliseconds since the epoch; none clears the countdown.
    void setEndsAt(std::optional<qint64> endsAtMs);
    bool isRunning() const { return remainingSeconds_.has_value(); }
    std::optional<int> remainingSeconds() const { return remainingSeconds_; }
    void stop();

    // "1:00", "0:45", "12:05".
    static QString format(int seconds);

private:
    void tick();

    const Clock& clock_;
    std::unique_ptr<SingleShotTimer> timer_;
    std::function<void()> onChanged_;
    std::optional<qint64> endsAtMs_;
    std::optional<int> remainingSeconds_;
};

} // namespace quillory
