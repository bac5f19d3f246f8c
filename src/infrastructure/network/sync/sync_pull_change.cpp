#include "infrastructure/network/sync/sync_pull_change.h"

#include "infrastructure/network/sync/sync_wire_reader.h"
#include "infrastructure/network/sync/sync_wire_timestamp.h"

namespace quillory {

using namespace sync_wire;

namespace {

std::optional<SyncEntityType> entityTypeNamed(const std::string& name)
{
    const auto& names = StoredEnumTraits<SyncEntityType>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<SyncEntityType>(i);
        }
    }
    return std::nullopt;
}

} // namespace

SyncPullChange SyncPullChange::fromJson(nlohmann::ordered_json json)
{
    if (!json.is_object()) {
        reject("sync pull change entries must be objects.");
    }
    SyncPullChange change;
    const Json* entityType = member(json, "entityType");
    if (!entityType || !entityType->is_string()) {
        reject("sync pull field \"entityType\" must be a string.");
    }
    Json* snapshot = member(json, "snapshot");
    if (!snapshot || !snapshot->is_object()) {
        reject("sync pull field \"snapshot\" must be a map.");
    }
    change.commitId = requireInteger(json, "commitId", "sync pull field \"commitId\" must be an integer.");
    change.entityType = entityTypeNamed(entityType->get_ref<const std::string&>());
    change.rawEntityType = toQString(*entityType);
    change.entityId = requireString(json, "entityId", "sync pull field \"entityId\" must be a string.");
    change.operation = requireString(json, "operation", "sync pull field \"operation\" must be a string.");
    change.rowVersion = requireInteger(json, "rowVersion", "sync pull field \"rowVersion\" must be an integer.");
    if (const Json* deletedAt = member(json, "deletedAt"); deletedAt && !deletedAt->is_null()) {
        change.deletedAt = readTimestamp(*deletedAt);
        if (!change.deletedAt) {
            reject("sync pull field \"deletedAt\" must be an integer, ISO-8601 timestamp, or null.");
        }
    }
    change.originClientDeviceId = optionalString(json, "originClientDeviceId",
                                                 "sync pull field \"originClientDeviceId\" must be a string or null.");
    const Json* committedAt = member(json, "committedAt");
    const std::optional<qint64> commitTime = committedAt ? readTimestamp(*committedAt) : std::nullopt;
    if (!commitTime) {
        reject("sync pull field \"committedAt\" must be an integer or ISO-8601 timestamp.");
    }
    change.committedAt = *commitTime;
    change.snapshot = std::move(*snapshot);
    return change;
}

} // namespace quillory
