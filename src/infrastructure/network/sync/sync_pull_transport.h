#pragma once

#include "infrastructure/network/sync/sync_pull_request.h"
#include "infrastructure/network/sync/sync_pull_response.h"

#include <qcoro/qcorotask.h>

namespace quillory {

// Fetches one page of the server's change feed.
class SyncPullTransport {
public:
    virtual ~SyncPullTransport() = default;
    virtual QCoro::Task<SyncPullResponse> pullChanges(SyncPullRequest request) = 0;
};

} // namespace quillory
