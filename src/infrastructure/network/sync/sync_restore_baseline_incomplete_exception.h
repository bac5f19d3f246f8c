#pragma once

#include "infrastructure/network/sync/sync_protocol_error.h"

namespace quillory {

// The server has not received every mutation of a restore's baseline.
class SyncRestoreBaselineIncompleteException : public SyncProtocolError {
public:
    explicit SyncRestoreBaselineIncompleteException(Details details)
        : SyncProtocolError(QStringLiteral("restore baseline is incomplete"), std::move(details))
    {
    }
};

} // namespace quillory
