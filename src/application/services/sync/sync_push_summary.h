#pragma once

#include "application/services/sync/local_sync_push_result.h"

namespace quillory {

// The push passes of one sync run: how many claimed work, and their counters summed.
struct SyncPushSummary {
    qint64 passCount = 0;
    LocalSyncPushResult totals;

    void addPass(const LocalSyncPushResult& pass)
    {
        ++passCount;
        totals += pass;
    }

    bool operator==(const SyncPushSummary&) const = default;
};

} // namespace quillory
