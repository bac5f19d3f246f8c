/*
 * Writes a mutation as JSON text with a fixed key order. Since toJson parses what appendJson
 * wrote, a change to the fields is made in one place.
 */
#include "infrastructure/network/sync/sync_push_mutation_request.h"

#include "infrastructure/network/sync/sync_json_writer.h"

namespace quillory {

nlohmann::ordered_json SyncPushMutationRequest::toJson() const
{
    // One encoding: the document is read back from the text the push writes.
    std::string text;
    appendJson(text);
    return nlohmann::ordered_json::parse(text);
}

void SyncPushMutationRequest::appendJson(std::string& out) const
{
    sync_wire::JsonTextWriter writer(out);
    writer.beginObject();
    writer.key("clientMutationId").value(clientMutationId);
    writer.key("accountId").value(accountId);
    writer.key("deviceId").value(deviceId);
    // The enum value is the index into the names table, so the two must keep the same order.
    writer.key("entityType").value(StoredEnumTraits<SyncEntityType>::names[static_cast<std::size_t>(entityType)]);
    writer.key("entityId").value(entityId);
    writer.key("operation")
        .value(StoredEnumTraits<PendingMutationOperation>::names[static_cast<std::size_t>(operation)]);
    writer.key("changedFields").value(changedFields);
    // An empty optional is written as null, so the key is there either way.
    writer.key("baseRowVersion").value(baseRowVersion);
    writer.key("dependencyMutationId").value(dependencyMutationId);
    writer.key("localEnqueueSeq").value(localEnqueueSeq);
    writer.endObject();
}

} // namespace quillory
