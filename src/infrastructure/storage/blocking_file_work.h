#pragma once

#include "core/utils/background_work_pool.h"

#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace quillory {

// Runs blocking file work on the program's background pool and resumes the awaiting coroutine on
// its own thread with the result. An exception thrown by the work is rethrown to the awaiter as
// itself (QtConcurrent alone would wrap it in QUnhandledException). The work must not capture
// anything that may die while it runs: capture values, not `this`.
//
// GCC 12 destroys some temporaries of a co_await expression twice, so nothing but a named
// future is awaited here; callers should likewise hand in a named lambda, not a temporary.
template <typename Work> QCoro::Task<std::invoke_result_t<Work&>> runBlockingFileWork(Work work)
{
    using Result = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Result>) {
        QFuture<std::exception_ptr> future =
            QtConcurrent::run(BackgroundWorkPool::instance(), [work = std::move(work)]() mutable {
                try {
                    work();
                    return std::exception_ptr();
                } catch (...) {
                    return std::current_exception();
                }
            });
        const std::exception_ptr error = co_await future;
        if (error) {
            std::rethrow_exception(error);
        }
    } else {
        struct Outcome {
            std::optional<Result> value;
            std::exception_ptr error;
        };
        QFuture<Outcome> future = QtConcurrent::run(BackgroundWorkPool::instance(), [work = std::move(work)]() mutable {
            Outcome result;
            try {
                result.value.emplace(work());
            } catch (...) {
                result.error = std::current_exception();
            }
            return result;
        });
        Outcome outcome = co_await future;
        if (outcome.error) {
            std::rethrow_exception(outcome.error);
        }
        co_return std::move(*outcome.value);
    }
}

} // namespace quillory
