#pragma once

#include <QtGlobal>

namespace quillory {

// The source of the current time in milliseconds since the Unix epoch. Services take one so that
// tests can fix and advance time without sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 nowMs() const = 0;
};

// The machine's clock, through time_utils::nowMs.
class SystemClock final : public Clock {
public:
    qint64 nowMs() const override;

    static SystemClock& shared();
};

} // namespace quillory
