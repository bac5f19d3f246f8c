#pragma once

#include "core/quillory_error.h"

#include <utility>
#include <vector>

namespace quillory {

// A row or change set that cannot be written: a required value is missing or a column that takes
// no NULL was given null. Raised before any SQL runs.
class InvalidDataError : public QuilloryError {
public:
    // Each failure is (field name, message), in column order.
    using Failures = std::vector<std::pair<QString, QString>>;

    InvalidDataError(const QString& message, Failures failures)
        : QuilloryError(message)
        , failures_(std::move(failures))
    {
    }

    const Failures& failures() const noexcept { return failures_; }

private:
    Failures failures_;
};

} // namespace quillory
