#pragma once

#include "core/quillory_error.h"

#include <chrono>

namespace quillory {

// A pull pass ran out of its time budget before it asked for the next page.
class SyncPullTimeoutException : public QuilloryError {
public:
    explicit SyncPullTimeoutException(std::chrono::microseconds budget);

    std::chrono::microseconds budget() const noexcept { return budget_; }

private:
    std::chrono::microseconds budget_;
};

} // namespace quillory
