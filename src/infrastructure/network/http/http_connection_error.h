#pragma once

#include "core/quillory_error.h"

namespace quillory {

// The HTTP client got no answer at all (refused, unreachable, broken connection, TLS failure).
// The message is the client's own description; `networkError` is QNetworkReply's error code.
class HttpConnectionError : public QuilloryError {
public:
    HttpConnectionError(const QString& message, int networkError)
        : QuilloryError(message)
        , networkError_(networkError)
    {
    }

    int networkError() const noexcept { return networkError_; }

private:
    int networkError_;
};

} // namespace quillory
