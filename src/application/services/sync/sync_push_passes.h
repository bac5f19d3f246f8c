#pragma once

#include "application/services/sync/foreground_sync_push_outcome.h"
#include "application/services/sync/sync_push_summary.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

class ForegroundSyncPushCoordinator;

// The push part of a sync run: passes one after another while they do work. They end when a pass
// is refused (its disposition is kept), finds nothing ready, sends nothing and fails nothing, or
// got back only retries that are already due (a server answering "retry now" would otherwise make
// the same mutations ready for ever), and after maxPasses at the latest.
class SyncPushPasses {
public:
    static constexpr int maxPasses = 50;

    struct Outcome {
        SyncPushSummary summary;
        // The disposition that stopped the passes when it was not "pushed".
        std::optional<ForegroundSyncPushDisposition> stoppingDisposition;
    };

    SyncPushPasses() = delete;

    // `manual` holds for the first pass only. Errors of a pass reach the caller.
    static QCoro::Task<Outcome> run(ForegroundSyncPushCoordinator& coordinator, bool manual);
};

} // namespace quillory
