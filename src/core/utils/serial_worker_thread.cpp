/*
 * Runs jobs from a mutex-guarded queue on one thread, which sleeps on a condition variable until a
 * post or the destructor wakes it.
 */
#include "core/utils/serial_worker_thread.h"

#include <QPromise>

#include <memory>

namespace quillory {

SerialWorkerThread::SerialWorkerThread()
    : thread_([this] { run(); })
{
}

SerialWorkerThread::~SerialWorkerThread()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SerialWorkerThread::post(std::function<void()> job)
{
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

QFuture<void> SerialWorkerThread::drained()
{
    // std::function needs a copyable callable and QPromise can only be moved, hence the shared
    // pointer.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    post([promise] { promise->finish(); });
    return future;
}

void SerialWorkerThread::run()
{
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Tests the queue, not stopping_, so a stop request ends the loop only once no job is
            // left.
            if (jobs_.empty()) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            // Runs with the mutex released, so a job may itself post.
            job();
        } catch (...) {
            // The job's owner reports its own failures; the queue must keep going.
        }
    }
}

} // namespace quillory
