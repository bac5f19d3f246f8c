#pragma once

#include "application/services/sync/foreground_sync_push_outcome.h"

#include <qcoro/qcorotask.h>

namespace quillory {

// The gate in front of one push pass: who pushes, the legal terms and a token come first.
class ForegroundSyncPushCoordinator {
public:
    virtual ~ForegroundSyncPushCoordinator() = default;
    // `manual` makes retry-scheduled mutations ready before their time.
    virtual QCoro::Task<ForegroundSyncPushOutcome> pushNowIfConfigured(bool manual) = 0;
};

} // namespace quillory
