#pragma once

#include "core/quillory_error.h"

namespace quillory {

// The secure store that holds the session's refresh token cannot be used at all.
class AuthSessionStoreUnavailableError : public QuilloryError {
public:
    AuthSessionStoreUnavailableError()
        : QuilloryError(QStringLiteral("Secure storage is unavailable."))
    {
    }
};

} // namespace quillory
