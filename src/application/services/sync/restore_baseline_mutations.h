#pragma once

#include "application/services/sync/restore_baseline_library.h"
#include "application/services/sync/sync_push_context.h"
#include "infrastructure/network/sync/sync_push_mutation_request.h"

#include <vector>

namespace quillory {

class IdGenerator;

// The whole library as create mutations, the way a restore/reset uploads it as the cloud's new
// baseline: projects, then tasks, prompts and snippets, each mutation with a new id and numbered
// from 1 in upload order.
class RestoreBaselineMutations {
public:
    RestoreBaselineMutations() = delete;

    static std::vector<SyncPushMutationRequest> build(const RestoreBaselineLibrary& library,
                                                      const SyncPushContext& context, IdGenerator& ids);

    // The title the cloud gets for a task: its own, else the one derived from its prompts, else
    // "Untitled conversation".
    static QString conversationTitle(const Conversation& conversation);
};

} // namespace quillory
