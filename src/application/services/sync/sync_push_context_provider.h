#pragma once

#include "application/services/sync/sync_push_context.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

// The context every sync push carries, or none when sync must not push for the current session.
class SyncPushContextProvider {
public:
    virtual ~SyncPushContextProvider() = default;
    virtual QCoro::Task<std::optional<SyncPushContext>> getCurrentContext() = 0;
};

} // namespace quillory
