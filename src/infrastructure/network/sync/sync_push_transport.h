#pragma once

#include "infrastructure/network/sync/sync_push_mutation_request.h"
#include "infrastructure/network/sync/sync_push_mutation_result.h"

#include <qcoro/qcorotask.h>

#include <vector>

namespace quillory {

// Sends one batch of outbox mutations to the server.
class SyncPushTransport {
public:
    virtual ~SyncPushTransport() = default;
    // The results in the order of the server's list.
    virtual QCoro::Task<std::vector<SyncPushMutationResult>>
    pushMutationsForGeneration(std::vector<SyncPushMutationRequest> mutations, QString syncGenerationId) = 0;
};

} // namespace quillory
