#include "infrastructure/network/sync/sync_state_restore_info.h"

#include "infrastructure/network/sync/sync_wire_reader.h"

namespace quillory {

using namespace sync_wire;

bool SyncStateRestoreInfo::isInProgress() const
{
    const QString normalized = status.trimmed().toUpper();
    return normalized != QStringLiteral("NONE") && normalized != QStringLiteral("COMPLETED");
}

SyncStateRestoreInfo SyncStateRestoreInfo::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object()) {
        reject("sync restore state must be a JSON object.");
    }
    SyncStateRestoreInfo info;
    info.status = requireString(json, "status", "sync state field \"status\" must be a string.");
    info.restoreId = optionalString(json, "restoreId", "sync state field \"restoreId\" must be a string or null.");
    optionalString(json, "initiatingDeviceId", "sync state field \"initiatingDeviceId\" must be a string or null.");
    return info;
}

} // namespace quillory
