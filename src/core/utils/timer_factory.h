#pragma once

#include <functional>
#include <memory>

namespace quillory {

// A restartable single-shot timer: start() (re)arms it, the callback runs once when it elapses.
class SingleShotTimer {
public:
    virtual ~SingleShotTimer() = default;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// Creates the debounce and retry timers of services; tests substitute a manual factory.
class TimerFactory {
public:
    virtual ~TimerFactory() = default;
    virtual std::unique_ptr<SingleShotTimer> createSingleShot(std::function<void()> onTimeout) = 0;
};

// Timers on Qt's event loop.
class QtTimerFactory final : public TimerFactory {
public:
    std::unique_ptr<SingleShotTimer> createSingleShot(std::function<void()> onTimeout) override;

    static QtTimerFactory& shared();
};

} // namespace quillory
