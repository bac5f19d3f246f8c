#pragma once

#include "core/utils/clock.h"

namespace quillory::testing {

// A clock that moves only when a test moves it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(qint64 startMs = 1'700'000'000'000)
        : nowMs_(startMs)
    {
    }

    qint64 nowMs() const override { return nowMs_; }
    void setNowMs(qint64 ms) { nowMs_ = ms; }
    void advance(qint64 ms) { nowMs_ += ms; }

private:
    qint64 nowMs_;
};

} // namespace quillory::testing
