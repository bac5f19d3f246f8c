/*
 * Reports a refused attempt to take the exclusive library lock, carrying the current holder's
 * operation and owner id as fields, so that a handler need not parse the message.
 */
#pragma once

#include "core/quillory_error.h"

namespace quillory {

// The exclusive library lock is held by another operation or owner.
class LocalLibraryOperationAlreadyLockedException : public QuilloryError {
public:
    // With operation "restore_reset" and owner "a1" the message ends in "owned by restore_reset
    // (a1)."
    LocalLibraryOperationAlreadyLockedException(const QString& operation, const QString& ownerId)
        : QuilloryError(QStringLiteral("local library is already owned by ") + operation + QStringLiteral(" (") +
                        ownerId + QStringLiteral(")."))
        , operation_(operation)
        , ownerId_(ownerId)
    {
    }

    const QString& operation() const noexcept { return operation_; }
    const QString& ownerId() const noexcept { return ownerId_; }

private:
    QString operation_;
    QString ownerId_;
};

} // namespace quillory
