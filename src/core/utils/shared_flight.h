#pragma once

#include "core/utils/async_gate.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace quillory {

// One asynchronous operation shared by every caller that arrives while it runs: the first caller
// runs it through run(), later callers join() and receive the same value or the same error.
// Held through a shared pointer, so joiners keep it while they wait.
template <typename T> class SharedFlight {
public:
    static std::shared_ptr<SharedFlight> create() { return std::shared_ptr<SharedFlight>(new SharedFlight); }

    bool isFinished() const { return done_->isOpen(); }

    // Joins the flight `slot` holds, or runs `start()` as a new one there until it ends. The slot
    // must outlive the call (a member of the flight's owner).
    template <typename Start> static QCoro::Task<T> joinOrRun(std::shared_ptr<SharedFlight>& slot, Start start)
    {
        if (slot) {
            const std::shared_ptr<SharedFlight> running = slot;
            co_return co_await running->join();
        }
        const std::shared_ptr<SharedFlight> flight = create();
        slot = flight;
        const auto forget = [&slot, &flight] {
            if (slot == flight) {
                slot.reset();
            }
        };
        try {
            if constexpr (std::is_void_v<T>) {
                co_await flight->run(start());
                forget();
            } else {
                T value = co_await flight->run(start());
                forget();
                co_return value;
            }
        } catch (...) {
            forget();
            throw;
        }
    }

    // Runs `operation` to its end, keeps its outcome for the joiners and hands it on.
    QCoro::Task<T> run(QCoro::Task<T> operation)
    {
        const std::shared_ptr<AsyncGate> done = done_;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(operation);
            } else {
                result_ = co_await std::move(operation);
            }
        } catch (...) {
            error_ = std::current_exception();
        }
        done->open();
        co_return outcome();
    }

    QCoro::Task<T> join()
    {
        const std::shared_ptr<AsyncGate> done = done_;
        if (!done->isOpen()) {
            co_await done->wait();
        }
        co_return outcome();
    }

private:
    SharedFlight() = default;

    T outcome() const
    {
        if (error_) {
            std::rethrow_exception(error_);
        }
        if constexpr (!std::is_void_v<T>) {
            return *result_;
        }
    }

    std::shared_ptr<AsyncGate> done_ = AsyncGate::create();
    std::conditional_t<std::is_void_v<T>, std::monostate, std::optional<T>> result_;
    std::exception_ptr error_;
};

} // namespace quillory
