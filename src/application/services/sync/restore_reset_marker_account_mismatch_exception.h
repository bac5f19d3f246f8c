#pragma once

#include "core/quillory_error.h"

namespace quillory {

// The active restore/reset marker belongs to another account than the one signed in, or the run has
// no account to claim it for.
class RestoreResetMarkerAccountMismatchException : public QuilloryError {
public:
    RestoreResetMarkerAccountMismatchException()
        : QuilloryError(QStringLiteral("restore reset belongs to a different or unknown account."))
    {
    }
};

} // namespace quillory
