#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

namespace quillory {

// Puts what the program holds on disk before an updater may replace and restart it: the library
// database's write-ahead log is checkpointed, then the log is flushed.
class UpdateRestartGuard {
public:
    using Action = std::function<QCoro::Task<>()>;

    UpdateRestartGuard(Action checkpointDatabase, Action flushLogs);

    // Runs both in order; a failure of the first stops there and reaches the caller.
    QCoro::Task<> prepareForManualUpdateCheck();

private:
    Action checkpointDatabase_;
    Action flushLogs_;
};

} // namespace quillory
