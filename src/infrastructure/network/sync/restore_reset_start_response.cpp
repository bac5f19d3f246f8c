#include "infrastructure/network/sync/restore_reset_start_response.h"

#include "infrastructure/network/sync/sync_wire_reader.h"

namespace quillory {

using namespace sync_wire;

RestoreResetStartResponse RestoreResetStartResponse::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object()) {
        reject("restore reset start response must be a JSON object.");
    }
    RestoreResetStartResponse response;
    response.restoreId =
        requireNonBlankString(json, "restoreId", "restore reset field \"restoreId\" must be a string.");
    response.syncGenerationId =
        requireNonBlankString(json, "syncGenerationId", "restore reset field \"syncGenerationId\" must be a string.");
    response.status = requireNonBlankString(json, "status", "restore reset field \"status\" must be a string.");
    response.baselineUploadRequired = requireBoolean(
        json, "baselineUploadRequired", "restore reset field \"baselineUploadRequired\" must be a boolean.");
    return response;
}

} // namespace quillory
