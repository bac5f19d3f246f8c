#pragma once

#include "infrastructure/network/sync/sync_protocol_error.h"

namespace quillory {

// The server no longer accepts this version of the program.
class SyncClientUpdateRequiredException : public SyncProtocolError {
public:
    explicit SyncClientUpdateRequiredException(Details details)
        : SyncProtocolError(QStringLiteral("sync client update required"), std::move(details))
    {
    }
};

} // namespace quillory
