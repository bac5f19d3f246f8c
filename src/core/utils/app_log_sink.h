#pragma once

#include "core/utils/app_log_entry.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace quillory {

// A destination of log entries. Entries are handed over in logging order and written later;
// nothing but flush() and close() waits for them.
class AppLogSink {
public:
    virtual ~AppLogSink() = default;

    // Queues the entry for writing.
    virtual void write(const AppLogEntry& entry) = 0;
    // Completes once everything queued before the call has been written.
    virtual QCoro::Task<> flush() = 0;
    // Like flush(); the sink is not used afterwards.
    virtual QCoro::Task<> close() = 0;
};

// Creates the sink of an initialisation; nullptr means there is nowhere to write, an exception
// that the sink could not be set up.
using AppLogSinkFactory = std::function<std::unique_ptr<AppLogSink>()>;

} // namespace quillory
