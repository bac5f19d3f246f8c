#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>

namespace quillory::testing {

// Runs a coroutine to completion on a nested event loop. QCoro::waitFor never returns when the
// coroutine throws (and needs a default-constructible result), so the outcome is carried out of
// the nested event loop and rethrown here.
template <typename T> T runToCompletion(QCoro::Task<T> task)
{
    if constexpr (std::is_void_v<T>) {
        // Wrapped because QCoro's promise cannot hold an exception_ptr as its value.
        struct Outcome {
            std::exception_ptr error;
        };
        auto capture = [](QCoro::Task<T> inner) -> QCoro::Task<Outcome> {
            try {
                co_await std::move(inner);
                co_return Outcome{nullptr};
            } catch (...) {
                co_return Outcome{std::current_exception()};
            }
        };
        if (const Outcome outcome = QCoro::waitFor(capture(std::move(task))); outcome.error) {
            std::rethrow_exception(outcome.error);
        }
    } else {
        struct Outcome {
            std::optional<T> value;
            std::exception_ptr error;
        };
        auto capture = [](QCoro::Task<T> inner) -> QCoro::Task<Outcome> {
            try {
                T value = co_await std::move(inner);
                co_return Outcome{std::move(value), nullptr};
            } catch (...) {
                co_return Outcome{std::nullopt, std::current_exception()};
            }
        };
        Outcome outcome = QCoro::waitFor(capture(std::move(task)));
        if (outcome.error) {
            std::rethrow_exception(outcome.error);
        }
        return std::move(*outcome.value);
    }
}

} // namespace quillory::testing
