#pragma once

#include <optional>
#include <utility>

namespace quillory {

// Carries the value of a database job from the worker to the coroutine that awaits it. The worker
// writes it before the job's completion is posted; the coroutine reads it after resuming.
template <class T> class DatabaseJobResult {
public:
    template <class Work, class Argument> void produce(const Work& work, Argument& argument)
    {
        value_.emplace(work(argument));
    }

    T take() { return std::move(*value_); }

private:
    std::optional<T> value_;
};

template <> class DatabaseJobResult<void> {
public:
    template <class Work, class Argument> void produce(const Work& work, Argument& argument) { work(argument); }

    void take() {}
};

} // namespace quillory
