#pragma once

#include <coroutine>
#include <memory>
#include <vector>

namespace quillory {

// A one-shot signal that coroutines can wait for: `co_await gate->wait()` suspends until open()
// is called (or, once it is open, until the event loop runs again). Waiters are always resumed
// from the event loop, never inside open() nor inside the call that starts waiting, so the
// code that opens the gate finishes its own step first and deep chains of waiters never recurse.
// Held through a shared pointer: waiters keep it alive while they wait.
class AsyncGate final : public std::enable_shared_from_this<AsyncGate> {
public:
    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<AsyncGate> gate)
            : gate_(std::move(gate))
        {
        }

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting);
        void await_resume() const noexcept {}

    private:
        std::shared_ptr<AsyncGate> gate_;
    };

    static std::shared_ptr<AsyncGate> create();
    // A gate that is open already: waiting on it only yields to the event loop once.
    static std::shared_ptr<AsyncGate> createOpen();

    bool isOpen() const { return open_; }
    // Opens the gate and schedules every waiter; later calls do nothing.
    void open();
    Awaiter wait() { return Awaiter(shared_from_this()); }

private:
    AsyncGate() = default;

    static void resumeFromEventLoop(std::coroutine_handle<> waiting);

    bool open_ = false;
    std::vector<std::coroutine_handle<>> waiters_;
};

} // namespace quillory
