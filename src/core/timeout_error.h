#pragma once

#include "core/quillory_error.h"

#include <chrono>

namespace quillory {

// An operation did not complete within its time limit.
class TimeoutError : public QuilloryError {
public:
    TimeoutError(const QString& message, std::chrono::milliseconds limit)
        : QuilloryError(message)
        , limit_(limit)
    {
    }

    std::chrono::milliseconds limit() const noexcept { return limit_; }

private:
    std::chrono::milliseconds limit_;
};

} // namespace quillory
