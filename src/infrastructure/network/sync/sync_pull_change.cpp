/*
 * Reads one entry of the change feed into a SyncPullChange. The shapes of entityType and snapshot
 * are checked first, the other fields are then read in a fixed order, and the first one that
 * breaks its rule ends the read with an error.
 */
#include "infrastructure/network/sync/sync_pull_change.h"

#include "infrastructure/network/sync/sync_wire_fields.h"
#include "infrastructure/network/sync/sync_wire_reader.h"
#include "infrastructure/network/sync/sync_wire_timestamp.h"

namespace quillory {

using namespace sync_wire;

namespace {

// The position in the names table is taken as the enum value, so the table must keep the
// enumerators' order. Names match exactly, case included.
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
    const SyncWireFields fields(json, "sync pull");
    SyncPullChange change;
    const Json* entityType = member(json, "entityType");
    if (!entityType || !entityType->is_string()) {
        fields.reject("entityType", "a string");
    }
    Json* snapshot = member(json, "snapshot");
    if (!snapshot || !snapshot->is_object()) {
        fields.reject("snapshot", "a map");
    }
    change.commitId = fields.integer("commitId");
    // An unknown name is no error: the field stays empty and the raw name is kept beside it.
    change.entityType = entityTypeNamed(entityType->get_ref<const std::string&>());
    change.rawEntityType = toQString(*entityType);
    change.entityId = fields.string("entityId");
    change.operation = fields.string("operation");
    change.rowVersion = fields.integer("rowVersion");
    // Missing and null both leave deletedAt empty; any other value must be a readable timestamp.
    if (const Json* deletedAt = member(json, "deletedAt"); deletedAt && !deletedAt->is_null()) {
        change.deletedAt = readTimestamp(*deletedAt);
        if (!change.deletedAt) {
            fields.reject("deletedAt", "an integer, ISO-8601 timestamp, or null");
        }
    }
    change.originClientDeviceId = fields.optionalString("originClientDeviceId");
    // Unlike deletedAt, this field is required, so a missing one is rejected.
    const Json* committedAt = member(json, "committedAt");
    const std::optional<qint64> commitTime = committedAt ? readTimestamp(*committedAt) : std::nullopt;
    if (!commitTime) {
        fields.reject("committedAt", "an integer or ISO-8601 timestamp");
    }
    change.committedAt = *commitTime;
    change.snapshot = std::move(*snapshot);
    return change;
}

} // namespace quillory
