/*
 * Parses the restore part of the sync state and decides from its status text whether a restore is
 * running.
 */
#include "infrastructure/network/sync/sync_state_restore_info.h"

#include "infrastructure/network/sync/sync_wire_fields.h"
#include "infrastructure/network/sync/sync_wire_reader.h"

namespace quillory {

using namespace sync_wire;

bool SyncStateRestoreInfo::isInProgress() const
{
    const QString normalized = status.trimmed().toUpper();
    // Tests for the two idle statuses, so a status unknown to this code counts as a running
    // restore.
    return normalized != QStringLiteral("NONE") && normalized != QStringLiteral("COMPLETED");
}

SyncStateRestoreInfo SyncStateRestoreInfo::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object()) {
        reject("sync restore state must be a JSON object.");
    }
    const SyncWireFields fields(json, "sync state");
    SyncStateRestoreInfo info;
    info.status = fields.string("status");
    info.restoreId = fields.optionalString("restoreId");
    // The value is dropped, but the call still enforces its kind: missing or null passes, a number
    // throws.
    fields.optionalString("initiatingDeviceId");
    return info;
}

} // namespace quillory
