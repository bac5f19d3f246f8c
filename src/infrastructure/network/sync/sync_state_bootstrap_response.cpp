/*
 * Parses and validates the server's sync state in one pass, delegating the visible counts and the
 * restore state to their own types. The first field that breaks its rule throws, so no half-filled
 * response is returned.
 */
#include "infrastructure/network/sync/sync_state_bootstrap_response.h"

#include "infrastructure/network/sync/sync_wire_fields.h"
#include "infrastructure/network/sync/sync_wire_reader.h"

namespace quillory {

using namespace sync_wire;

SyncStateBootstrapResponse SyncStateBootstrapResponse::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object()) {
        reject("sync state response must be a JSON object.");
    }
    const SyncWireFields fields(json, "sync state");
    // Read only for its check: a missing or non-integer version throws, but the number itself is
    // not compared or kept.
    fields.integer("syncProtocolVersion");
    SyncStateBootstrapResponse response;
    response.activeGenerationId = fields.string("activeGenerationId");
    response.latestCommitId = fields.optionalInteger("latestCommitId");
    response.isPristine = fields.boolean("isPristine");
    response.hasCloudHistory = fields.boolean("hasCloudHistory");
    const Json* counts = member(json, "visibleCounts");
    // A missing object is passed on as JSON null, which the nested parser rejects with its own
    // message.
    response.visibleCounts = SyncVisibleEntityCounts::fromJson(counts ? *counts : Json());
    const Json* restore = member(json, "restore");
    response.restore = SyncStateRestoreInfo::fromJson(restore ? *restore : Json());
    response.requiredAction = fields.string("requiredAction");
    return response;
}

} // namespace quillory
