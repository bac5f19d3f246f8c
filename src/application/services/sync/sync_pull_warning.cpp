/*
 * Gathers the values that identify a pulled change for a log entry; the change's snapshot is left
 * out, so no entity content is logged through them.
 */
#include "application/services/sync/sync_pull_warning.h"

#include "infrastructure/network/sync/sync_pull_change.h"

namespace quillory {

LogDetails SyncPullWarning::changeDetails(const SyncPullChange& change)
{
    LogDetails details = LogDetails::object();
    details["entityType"] = change.rawEntityType.toStdString();
    details["entityId"] = change.entityId.toStdString();
    details["operation"] = change.operation.toStdString();
    details["commitId"] = change.commitId;
    details["rowVersion"] = change.rowVersion;
    return details;
}

} // namespace quillory
