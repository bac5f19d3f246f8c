#pragma once

#include <QFuture>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quillory {

// One background thread that runs posted jobs one at a time, in the order they were posted.
// Jobs must not touch objects of other threads except through thread-safe means.
class SerialWorkerThread {
public:
    SerialWorkerThread();
    // Runs the jobs still queued, then joins the thread.
    ~SerialWorkerThread();

    SerialWorkerThread(const SerialWorkerThread&) = delete;
    SerialWorkerThread& operator=(const SerialWorkerThread&) = delete;

    // A job that throws is abandoned; the jobs after it still run.
    void post(std::function<void()> job);
    // Finishes once every job posted before the call has run. Awaiting it with QCoro resumes on
    // the awaiting thread.
    QFuture<void> drained();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_; // last: it starts once everything above exists
};

} // namespace quillory
