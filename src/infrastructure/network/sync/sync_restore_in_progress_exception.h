#pragma once

#include "infrastructure/network/sync/sync_protocol_error.h"

namespace quillory {

// A restore/reset of the cloud library is running; sync waits for it or for a reset of this library.
class SyncRestoreInProgressException : public SyncProtocolError {
public:
    explicit SyncRestoreInProgressException(Details details)
        : SyncProtocolError(QStringLiteral("sync restore is in progress"), std::move(details))
    {
    }
};

} // namespace quillory
