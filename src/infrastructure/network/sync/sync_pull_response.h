#pragma once

#include "infrastructure/network/sync/sync_pull_change.h"

#include <vector>

namespace quillory {

// One page of the change feed.
struct SyncPullResponse {
    std::vector<SyncPullChange> changes;
    qint64 nextCommitId = 0;
    bool hasMore = false;

    bool operator==(const SyncPullResponse&) const = default;

    // Every change is read, in order, before "nextCommitId" and "hasMore"; a rejection anywhere
    // rejects the whole page.
    static SyncPullResponse fromJson(nlohmann::ordered_json json);
};

} // namespace quillory
