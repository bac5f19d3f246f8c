#pragma once

#include "core/utils/timer_factory.h"
#include "support/manual_clock.h"

#include <memory>
#include <vector>

namespace quillory::testing {

// Timers that fire only when the test advances time, in the order of their deadlines.
// Advancing also moves the shared ManualClock, so services see the time the timers saw.
class ManualTimerFactory final : public TimerFactory {
public:
    explicit ManualTimerFactory(ManualClock& clock)
        : clock_(clock)
    {
    }
    ~ManualTimerFactory() override;

    std::unique_ptr<SingleShotTimer> createSingleShot(std::function<void()> onTimeout) override;

    // Moves time forward by `ms`, firing every timer whose deadline falls inside, earliest first.
    void advance(qint64 ms);
    // Number of armed timers.
    int activeCount() const;

    struct TimerState;

private:
    ManualClock& clock_;
    std::vector<std::shared_ptr<TimerState>> timers_;
};

} // namespace quillory::testing
