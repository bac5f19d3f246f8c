#pragma once

#include "core/utils/async_gate.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>

namespace quillory {

// Starts work that nobody awaits (a timer's autosave, a lifecycle flush) and keeps count of it,
// so that its owner can wait for all of it before it goes away. A failure never leaves the
// started work: it is handed to the work's failure handler, which logs it.
class BackgroundWorkTracker {
public:
    using FailureHandler = std::function<void(std::exception_ptr)>;

    BackgroundWorkTracker();

    // Starts `work` at once; a throw from `work` itself counts as the work's failure.
    void start(std::function<QCoro::Task<>()> work, FailureHandler onFailure);
    // Counts `started`, a coroutine already under way, until it ends.
    void track(QCoro::Task<> started, FailureHandler onFailure);

    int runningCount() const { return state_->running; }
    // Completes once no started work is running (at once when none is).
    QCoro::Task<> waitUntilIdle();

private:
    struct State {
        int running = 0;
        // Opens when the count drops to zero; replaced when the next work starts.
        std::shared_ptr<AsyncGate> idle = AsyncGate::createOpen();
    };

    // Counts one more running work item.
    void countStart();
    static QCoro::Task<> run(std::shared_ptr<State> state, std::function<QCoro::Task<>()> work,
                             FailureHandler onFailure);
    static QCoro::Task<> runStarted(std::shared_ptr<State> state, QCoro::Task<> started, FailureHandler onFailure);

    std::shared_ptr<State> state_;
};

} // namespace quillory
