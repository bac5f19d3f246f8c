/*
 * Each timer is a record shared by the factory's list and the handle that the caller owns. The
 * handle arms, disarms and finally marks the record dead, while advance() alone picks due records,
 * moves the clock to their deadlines and runs their callbacks.
 */
#include "support/manual_timer_factory.h"

#include <algorithm>
#include <limits>

namespace quillory::testing {

struct ManualTimerFactory::TimerState {
    std::function<void()> callback;
    bool active = false;
    bool alive = true;
    qint64 deadlineMs = 0;
    quint64 armSequence = 0;
};

namespace {

quint64 nextArmSequence()
{
    // One sequence serves every factory in the process, and only the order of its numbers matters:
    // it settles which of two equal deadlines was armed first.
    static quint64 sequence = 0;
    return ++sequence;
}

class ManualTimer final : public SingleShotTimer {
public:
    ManualTimer(std::shared_ptr<ManualTimerFactory::TimerState> state, ManualClock& clock)
        : state_(std::move(state))
        , clock_(clock)
    {
    }
    ~ManualTimer() override
    {
        state_->active = false;
        state_->alive = false;
    }

    void start(int intervalMs) override
    {
        state_->active = true;
        // A negative interval counts as zero, so the timer is due at the current time and fires
        // even on advance(0).
        state_->deadlineMs = clock_.nowMs() + std::max(0, intervalMs);
        state_->armSequence = nextArmSequence();
    }
    void stop() override { state_->active = false; }
    bool isActive() const override { return state_->active; }

private:
    std::shared_ptr<ManualTimerFactory::TimerState> state_;
    ManualClock& clock_;
};

} // namespace

ManualTimerFactory::~ManualTimerFactory() = default;

std::unique_ptr<SingleShotTimer> ManualTimerFactory::createSingleShot(std::function<void()> onTimeout)
{
    auto state = std::make_shared<TimerState>();
    state->callback = std::move(onTimeout);
    timers_.push_back(state);
    return std::make_unique<ManualTimer>(state, clock_);
}

void ManualTimerFactory::advance(qint64 ms)
{
    const qint64 target = clock_.nowMs() + ms;
    while (true) {
        // Repeated on each pass, because a callback may have destroyed other timers.
        std::erase_if(timers_, [](const auto& timer) { return !timer->alive; });
        std::shared_ptr<TimerState> due;
        for (const auto& timer : timers_) {
            if (!timer->active || timer->deadlineMs > target) {
                continue;
            }
            if (!due || timer->deadlineMs < due->deadlineMs ||
                (timer->deadlineMs == due->deadlineMs && timer->armSequence < due->armSequence)) {
                due = timer;
            }
        }
        if (!due) {
            break;
        }
        // A deadline may already lie behind the clock, which must not run backwards.
        clock_.setNowMs(std::max(clock_.nowMs(), due->deadlineMs));
        // Disarmed before the call, so a callback can start its timer again: rearmed every 10 ms,
        // it fires three times in advance(30).
        due->active = false;
        auto callback = due->callback;
        callback();
    }
    clock_.setNowMs(target);
}

int ManualTimerFactory::activeCount() const
{
    return static_cast<int>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& timer) { return timer->alive && timer->active; }));
}

} // namespace quillory::testing
