#pragma once

#include "infrastructure/update/bounded_process_output.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace quillory {

// A started updater process whose output is collected, bounded, from the moment it starts.
class LinuxAppImageUpdateProcess {
public:
    virtual ~LinuxAppImageUpdateProcess() = default;

    // The exit code once the process exits within `timeout`; none when it is still running then
    // or ended without an exit code (a crash, a signal).
    virtual QCoro::Task<std::optional<int>> waitForExit(std::chrono::milliseconds timeout) = 0;
    // Whether the kill signal was sent.
    virtual bool kill() = 0;
    virtual const BoundedProcessOutput& standardOutput() const = 0;
    virtual const BoundedProcessOutput& standardError() const = 0;
};

} // namespace quillory
