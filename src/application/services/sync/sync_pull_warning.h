#pragma once

#include "core/utils/log_details.h"

#include <QString>

namespace quillory {

struct SyncPullChange;

// A warning about one pulled change, found inside the change's transaction on the database worker
// and logged ("sync") on the GUI thread once the transaction has ended.
struct SyncPullWarning {
    QString message;
    LogDetails details;

    // "entityType" (as received), "entityId", "operation", "commitId" and "rowVersion".
    static LogDetails changeDetails(const SyncPullChange& change);
};

} // namespace quillory
