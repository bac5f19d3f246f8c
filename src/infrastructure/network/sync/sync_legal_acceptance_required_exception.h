#pragma once

#include "infrastructure/network/sync/sync_protocol_error.h"

namespace quillory {

// The account has not accepted the current legal documents (HTTP 428).
class SyncLegalAcceptanceRequiredException : public SyncProtocolError {
public:
    explicit SyncLegalAcceptanceRequiredException(Details details)
        : SyncProtocolError(QStringLiteral("sync legal acceptance required"), std::move(details))
    {
    }
};

} // namespace quillory
