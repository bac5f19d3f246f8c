/*
 * Reads one page of the change feed: checks the envelope, passes each entry to
 * SyncPullChange::fromJson and then takes the paging fields.
 */
#include "infrastructure/network/sync/sync_pull_response.h"

#include "infrastructure/network/sync/sync_wire_fields.h"
#include "infrastructure/network/sync/sync_wire_reader.h"

namespace quillory {

using namespace sync_wire;

SyncPullResponse SyncPullResponse::fromJson(nlohmann::ordered_json json)
{
    if (!json.is_object()) {
        reject("sync pull response must be a JSON object.");
    }
    const SyncWireFields fields(json, "sync pull");
    Json* changes = member(json, "changes");
    if (!changes || !changes->is_array()) {
        reject("sync pull response must contain a \"changes\" list.");
    }
    SyncPullResponse response;
    response.changes.reserve(changes->size());
    // Only the list's elements are moved from, so json still holds the paging fields read after
    // the loop.
    for (Json& element : *changes) {
        response.changes.push_back(SyncPullChange::fromJson(std::move(element)));
    }
    response.nextCommitId = fields.integer("nextCommitId");
    response.hasMore = fields.boolean("hasMore");
    return response;
}

} // namespace quillory
