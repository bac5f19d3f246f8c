#pragma once

#include "infrastructure/network/sync/sync_push_transport.h"

#include <functional>
#include <vector>

namespace quillory::testing {

// A push transport that answers as the test says (every mutation accepted at row version 1 unless
// told otherwise) and remembers each batch and generation it was sent.
class ScriptedPushTransport final : public SyncPushTransport {
public:
    using Answer = std::function<std::vector<SyncPushMutationResult>(const std::vector<SyncPushMutationRequest>&)>;

    QCoro::Task<std::vector<SyncPushMutationResult>>
    pushMutationsForGeneration(std::vector<SyncPushMutationRequest> mutations, QString syncGenerationId) override
    {
        sent.push_back(mutations);
        generations.push_back(syncGenerationId);
        co_return answer(mutations);
    }

    static std::vector<SyncPushMutationResult> acceptAll(const std::vector<SyncPushMutationRequest>& mutations)
    {
        std::vector<SyncPushMutationResult> results;
        for (const SyncPushMutationRequest& mutation : mutations) {
            results.push_back({.clientMutationId = mutation.clientMutationId, .resolvedRowVersion = 1});
        }
        return results;
    }

    Answer answer = acceptAll;
    std::vector<std::vector<SyncPushMutationRequest>> sent;
    std::vector<QString> generations;
};

} // namespace quillory::testing
