/*
 * Parks coroutines until a one-time event: a waiter's handle is queued in waiters_, or posted
 * straight to the event loop once the gate is open. Nothing here locks, so waiting and opening
 * belong on one thread.
 */
#include "core/utils/async_gate.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace quillory {

std::shared_ptr<AsyncGate> AsyncGate::create()
{
    return std::shared_ptr<AsyncGate>(new AsyncGate());
}

std::shared_ptr<AsyncGate> AsyncGate::createOpen()
{
    auto gate = create();
    gate->open_ = true;
    return gate;
}

void AsyncGate::Awaiter::await_suspend(std::coroutine_handle<> waiting)
{
    if (gate_->open_) {
        resumeFromEventLoop(waiting);
    } else {
        gate_->waiters_.push_back(waiting);
    }
}

void AsyncGate::open()
{
    if (open_) {
        return;
    }
    open_ = true;
    std::vector<std::coroutine_handle<>> waiters;
    // After the swap the gate holds no handle that has already been posted.
    waiters.swap(waiters_);
    for (std::coroutine_handle<> waiting : waiters) {
        resumeFromEventLoop(waiting);
    }
}

void AsyncGate::resumeFromEventLoop(std::coroutine_handle<> waiting)
{
    // Waiters run on the application object's thread, in the order they were posted.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
}

} // namespace quillory
