#pragma once

#include "infrastructure/network/sync/sync_state_bootstrap_response.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

// Asks the server for the account's sync state.
class SyncStateBootstrapClient {
public:
    virtual ~SyncStateBootstrapClient() = default;
    // `clientGenerationId`: the library's own generation, sent when it is not blank.
    virtual QCoro::Task<SyncStateBootstrapResponse> fetchState(std::optional<QString> clientGenerationId) = 0;
};

} // namespace quillory
