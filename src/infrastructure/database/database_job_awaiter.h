#pragma once

#include <coroutine>
#include <exception>
#include <functional>

namespace quillory {

// Suspends a coroutine until a database job has finished. `start` queues the job and receives the
// completion to call on the main thread (never from inside `start`) with the job's failure or null.
class DatabaseJobAwaiter {
public:
    using Completion = std::function<void(std::exception_ptr)>;
    using Start = std::function<void(Completion)>;

    explicit DatabaseJobAwaiter(Start start)
        : start_(std::move(start))
    {
    }

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> awaiting)
    {
        // The awaiter lives in the suspended coroutine's frame, so `this` outlasts the job.
        start_([this, awaiting](std::exception_ptr failure) {
            failure_ = std::move(failure);
            awaiting.resume();
        });
    }

    void await_resume() const
    {
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

private:
    Start start_;
    std::exception_ptr failure_;
};

} // namespace quillory
