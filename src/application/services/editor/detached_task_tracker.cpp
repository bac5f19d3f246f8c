#include "application/services/editor/detached_task_tracker.h"

namespace quillory {

DetachedTaskTracker::DetachedTaskTracker()
    : state_(std::make_shared<State>())
{
}

void DetachedTaskTracker::start(std::function<QCoro::Task<>()> work, FailureHandler onFailure)
{
    if (state_->running++ == 0) {
        state_->idle = AsyncGate::create();
    }
    // The task is dropped unawaited: its frame frees itself when it finishes.
    run(state_, std::move(work), std::move(onFailure));
}

QCoro::Task<> DetachedTaskTracker::run(std::shared_ptr<State> state, std::function<QCoro::Task<>()> work,
                                       FailureHandler onFailure)
{
    // Counted down on every way out, so waitUntilIdle never hangs on a failed task.
    struct CountDown {
        std::shared_ptr<State> state;
        ~CountDown()
        {
            if (--state->running == 0) {
                state->idle->open();
            }
        }
    } countDown{state};
    try {
        QCoro::Task<> task = work();
        co_await std::move(task);
    } catch (...) {
        if (onFailure) {
            onFailure(std::current_exception());
        }
    }
}

QCoro::Task<> DetachedTaskTracker::waitUntilIdle()
{
    // The state, not the tracker, is read after each wait.
    const std::shared_ptr<State> state = state_;
    while (state->running > 0) {
        std::shared_ptr<AsyncGate> idle = state->idle;
        co_await idle->wait();
    }
}

} // namespace quillory
