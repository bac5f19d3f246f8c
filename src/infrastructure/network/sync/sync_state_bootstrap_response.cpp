#include "infrastructure/network/sync/sync_state_bootstrap_response.h"

#include "infrastructure/network/sync/sync_wire_reader.h"

namespace quillory {

using namespace sync_wire;

SyncStateBootstrapResponse SyncStateBootstrapResponse::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object()) {
        reject("sync state response must be a JSON object.");
    }
    requireInteger(json, "syncProtocolVersion", "sync state field \"syncProtocolVersion\" must be an integer.");
    SyncStateBootstrapResponse response;
    response.activeGenerationId =
        requireString(json, "activeGenerationId", "sync state field \"activeGenerationId\" must be a string.");
    response.latestCommitId =
        optionalInteger(json, "latestCommitId", "sync state field \"latestCommitId\" must be an integer or null.");
    response.isPristine = requireBoolean(json, "isPristine", "sync state field \"isPristine\" must be a boolean.");
    response.hasCloudHistory =
        requireBoolean(json, "hasCloudHistory", "sync state field \"hasCloudHistory\" must be a boolean.");
    const Json* counts = member(json, "visibleCounts");
    response.visibleCounts = SyncVisibleEntityCounts::fromJson(counts ? *counts : Json());
    const Json* restore = member(json, "restore");
    response.restore = SyncStateRestoreInfo::fromJson(restore ? *restore : Json());
    response.requiredAction =
        requireString(json, "requiredAction", "sync state field \"requiredAction\" must be a string.");
    return response;
}

} // namespace quillory
