#include "application/services/editor/background_work_tracker.h"

namespace quillory {

BackgroundWorkTracker::BackgroundWorkTracker()
    : state_(std::make_shared<State>())
{
}

void BackgroundWorkTracker::start(std::function<QCoro::Task<>()> work, FailureHandler onFailure)
{
    if (state_->running++ == 0) {
        state_->idle = AsyncGate::create();
    }
    // The coroutine is dropped unawaited: its frame frees itself when it finishes.
    run(state_, std::move(work), std::move(onFailure));
}

QCoro::Task<> BackgroundWorkTracker::run(std::shared_ptr<State> state, std::function<QCoro::Task<>()> work,
                                         FailureHandler onFailure)
{
    // Counted down on every way out, so waitUntilIdle never hangs on failed work.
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

QCoro::Task<> BackgroundWorkTracker::waitUntilIdle()
{
    // The state, not the tracker, is read after each wait.
    const std::shared_ptr<State> state = state_;
    while (state->running > 0) {
        std::shared_ptr<AsyncGate> idle = state->idle;
        co_await idle->wait();
    }
}

} // namespace quillory
