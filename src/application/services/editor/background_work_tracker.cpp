#include "application/services/editor/background_work_tracker.h"

namespace quillory {

BackgroundWorkTracker::BackgroundWorkTracker()
    : state_(std::make_shared<State>())
{
}

namespace {

// Counted down on every way out of a work item, so waitUntilIdle never hangs on failed work.
template <class State> struct CountDown {
    std::shared_ptr<State> state;
    ~CountDown()
    {
        if (--state->running == 0) {
            state->idle->open();
        }
    }
};

} // namespace

void BackgroundWorkTracker::countStart()
{
    if (state_->running++ == 0) {
        state_->idle = AsyncGate::create();
    }
}

void BackgroundWorkTracker::start(std::function<QCoro::Task<>()> work, FailureHandler onFailure)
{
    countStart();
    // The coroutine is dropped unawaited: its frame frees itself when it finishes.
    run(state_, std::move(work), std::move(onFailure));
}

void BackgroundWorkTracker::track(QCoro::Task<> started, FailureHandler onFailure)
{
    countStart();
    runStarted(state_, std::move(started), std::move(onFailure));
}

QCoro::Task<> BackgroundWorkTracker::run(std::shared_ptr<State> state, std::function<QCoro::Task<>()> work,
                                         FailureHandler onFailure)
{
    CountDown<State> countDown{state};
    try {
        QCoro::Task<> task = work();
        co_await std::move(task);
    } catch (...) {
        if (onFailure) {
            onFailure(std::current_exception());
        }
    }
}

QCoro::Task<> BackgroundWorkTracker::runStarted(std::shared_ptr<State> state, QCoro::Task<> started,
                                                FailureHandler onFailure)
{
    CountDown<State> countDown{state};
    try {
        co_await std::move(started);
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
