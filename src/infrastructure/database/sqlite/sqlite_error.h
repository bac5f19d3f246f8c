#pragma once

#include "core/quillory_error.h"

namespace quillory {

// A failure reported by SQLite, carrying its primary and extended result codes, and the errno of
// the system call behind an I/O failure where SQLite kept one.
class SqliteError : public QuilloryError {
public:
    SqliteError(const QString& message, int resultCode, int extendedCode, int systemErrno = 0)
        : QuilloryError(message)
        , resultCode_(resultCode)
        , extendedCode_(extendedCode)
        , systemErrno_(systemErrno)
    {
    }

    int resultCode() const noexcept { return resultCode_; }
    int extendedCode() const noexcept { return extendedCode_; }
    // 0 when SQLite kept none.
    int systemErrno() const noexcept { return systemErrno_; }

private:
    int resultCode_;
    int extendedCode_;
    int systemErrno_;
};

} // namespace quillory
