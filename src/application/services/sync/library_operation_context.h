#pragma once

#include <memory>
#include <vector>

namespace quillory {

// The execution context that a queued library operation runs in. The coordinator hands one to
// every operation it runs, marked with the coordinator's queue; the operation passes it on to
// whatever it calls that may queue library work, and to work it starts that outlives it (a
// timer, a task nobody awaits). An enqueue that comes with its own queue's mark runs at once
// instead of waiting behind the operation that made it. A default context carries no mark.
//
// The mark travels as a value rather than in a thread-local or "currently running" flag because
// a coroutine suspends at every co_await: while one queued operation waits, unrelated code (a
// timer, a click) runs on the same thread and must queue behind it, and when the operation
// resumes nothing on the thread tells who is running. Only what the operation itself hands on
// can say that a call comes from inside it.
class LibraryOperationContext {
public:
    LibraryOperationContext() = default;

private:
    friend class LibraryOperationCoordinator;

    // One per coordinator; only its address matters.
    struct QueueMarker {};

    bool carries(const QueueMarker* marker) const;
    LibraryOperationContext including(std::shared_ptr<const QueueMarker> marker) const;

    // A context may be inside the operations of more than one coordinator.
    std::vector<std::shared_ptr<const QueueMarker>> markers_;
};

} // namespace quillory
