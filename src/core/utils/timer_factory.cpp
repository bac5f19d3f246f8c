/*
 * Implements the timer interfaces on QTimer; the factory wraps each callback in a new timer owned
 * by the caller, which needs a thread running an event loop.
 */
#include "core/utils/timer_factory.h"

#include <QTimer>

namespace quillory {
namespace {

class QtSingleShotTimer final : public SingleShotTimer {
public:
    explicit QtSingleShotTimer(std::function<void()> onTimeout)
    {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        // The connection ends with timer_, so destroying the wrapper also prevents later calls of
        // the callback.
        QObject::connect(&timer_, &QTimer::timeout, [callback = std::move(onTimeout)] { callback(); });
    }

    void start(int intervalMs) override { timer_.start(intervalMs); }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

} // namespace

std::unique_ptr<SingleShotTimer> QtTimerFactory::createSingleShot(std::function<void()> onTimeout)
{
    return std::make_unique<QtSingleShotTimer>(std::move(onTimeout));
}

QtTimerFactory& QtTimerFactory::shared()
{
    static QtTimerFactory factory;
    return factory;
}

} // namespace quillory
