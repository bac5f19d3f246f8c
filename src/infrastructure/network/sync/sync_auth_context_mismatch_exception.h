#pragma once

#include "infrastructure/network/sync/sync_protocol_error.h"

namespace quillory {

// The token belongs to another account or device than the request names.
class SyncAuthContextMismatchException : public SyncProtocolError {
public:
    explicit SyncAuthContextMismatchException(Details details)
        : SyncProtocolError(QStringLiteral("sync auth context mismatch"), std::move(details))
    {
    }
};

} // namespace quillory
