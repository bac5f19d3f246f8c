#pragma once

#include "core/quillory_error.h"

namespace quillory {

// A local change refused because an exclusive library operation (a restore/reset) holds the lock.
class LocalLibraryWriteBlockedException : public QuilloryError {
public:
    explicit LocalLibraryWriteBlockedException(const QString& operation)
        : QuilloryError(QStringLiteral("local library writes are blocked while ") + operation +
                        QStringLiteral(" is active."))
        , operation_(operation)
    {
    }

    const QString& operation() const noexcept { return operation_; }

private:
    QString operation_;
};

} // namespace quillory
