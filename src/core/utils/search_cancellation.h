#pragma once

#include "core/quillory_error.h"

#include <atomic>
#include <memory>

namespace quillory {

// A scan gave up because a newer search made its result void.
class SearchSupersededError : public QuilloryError {
public:
    SearchSupersededError()
        : QuilloryError(QStringLiteral("The search was replaced by a newer one."))
    {
    }
};

// Tells a long scan, on whichever thread it runs, whether its search is still the current one.
// The searching service moves the shared generation for every new search; a token remembers the
// generation it was taken at. The default token is never cancelled.
class SearchCancellation {
public:
    SearchCancellation() = default;
    SearchCancellation(std::shared_ptr<const std::atomic<quint64>> generation, quint64 taken)
        : generation_(std::move(generation))
        , taken_(taken)
    {
    }

    bool isCancelled() const { return generation_ && generation_->load(std::memory_order_relaxed) != taken_; }
    // Scans call this between pages.
    void throwIfCancelled() const
    {
        if (isCancelled()) {
            throw SearchSupersededError();
        }
    }

private:
    std::shared_ptr<const std::atomic<quint64>> generation_;
    quint64 taken_ = 0;
};

} // namespace quillory
