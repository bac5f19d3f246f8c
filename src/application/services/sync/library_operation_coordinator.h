#pragma once

#include "application/services/sync/library_operation_context.h"
#include "core/utils/async_gate.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <type_traits>

namespace quillory {

// The one queue in which every operation that reads or rewrites the library as a whole runs,
// one after another in the order the calls were made: sync runs (with restore/reset and repair),
// backup import, the local wipes and the resumed attachment cleanup. One per storage scope.
//
// An operation is a callable taking the LibraryOperationContext it runs in and returning a
// QCoro::Task. A call that comes with a context of this queue (made from inside a queued
// operation) runs at once, so a queued operation can use another queued service without
// waiting for itself; every other call waits for the operations queued before it. A failed
// operation fails only its own caller: the next one starts all the same. No limit, no time-out.
class LibraryOperationCoordinator {
public:
    LibraryOperationCoordinator();

    template <typename Operation>
    auto enqueue(Operation operation, const LibraryOperationContext& context = {})
        -> std::invoke_result_t<Operation&, LibraryOperationContext>;

    // Whether the last queued operation has finished.
    bool isIdle() const { return tail_->isOpen(); }

private:
    template <typename T, typename Operation>
    static QCoro::Task<T> runAtOnce(Operation operation, LibraryOperationContext context);

    template <typename T, typename Operation>
    static QCoro::Task<T> runQueued(Operation operation, LibraryOperationContext context,
                                    std::shared_ptr<AsyncGate> predecessor, std::shared_ptr<AsyncGate> completion);

    std::shared_ptr<const LibraryOperationContext::QueueMarker> marker_;
    // Opens when the last queued operation has finished.
    std::shared_ptr<AsyncGate> tail_;
};

template <typename Operation>
auto LibraryOperationCoordinator::enqueue(Operation operation, const LibraryOperationContext& context)
    -> std::invoke_result_t<Operation&, LibraryOperationContext>
{
    using Result = typename std::invoke_result_t<Operation&, LibraryOperationContext>::value_type;
    if (context.carries(marker_.get())) {
        return runAtOnce<Result>(std::move(operation), context);
    }
    // The new tail is in place before anything is awaited, so operations queue in call order.
    std::shared_ptr<AsyncGate> predecessor = std::move(tail_);
    tail_ = AsyncGate::create();
    return runQueued<Result>(std::move(operation), context.including(marker_), std::move(predecessor), tail_);
}

// A coroutine of its own even when nothing is awaited first: it keeps the operation (and what it
// captured) alive for as long as the operation's task runs.
template <typename T, typename Operation>
QCoro::Task<T> LibraryOperationCoordinator::runAtOnce(Operation operation, LibraryOperationContext context)
{
    if constexpr (std::is_void_v<T>) {
        co_await operation(context);
    } else {
        co_return co_await operation(context);
    }
}

template <typename T, typename Operation>
QCoro::Task<T> LibraryOperationCoordinator::runQueued(Operation operation, LibraryOperationContext context,
                                                      std::shared_ptr<AsyncGate> predecessor,
                                                      std::shared_ptr<AsyncGate> completion)
{
    // Even behind an idle queue this yields once, so the caller's own step finishes first.
    co_await predecessor->wait();
    // Opened on success and failure alike: the queue never holds on a failed operation.
    struct OpenOnExit {
        std::shared_ptr<AsyncGate> gate;
        ~OpenOnExit() { gate->open(); }
    } openOnExit{std::move(completion)};
    if constexpr (std::is_void_v<T>) {
        co_await operation(context);
    } else {
        co_return co_await operation(context);
    }
}

} // namespace quillory
