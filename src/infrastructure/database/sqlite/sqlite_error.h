#pragma once

#include "core/quillory_error.h"

namespace quillory {

// A failure reported by SQLite, carrying its primary and extended result codes.
class SqliteError : public QuilloryError {
public:
    SqliteError(const QString& message, int resultCode, int extendedCode)
        : QuilloryError(message)
        , resultCode_(resultCode)
        , extendedCode_(extendedCode)
    {
    }

    int resultCode() const noexcept { return resultCode_; }
    int extendedCode() const noexcept { return extendedCode_; }

private:
    int resultCode_;
    int extendedCode_;
};

} // namespace quillory
