#include "infrastructure/network/sync/restore_reset_complete_response.h"

#include "infrastructure/network/sync/sync_wire_reader.h"

namespace quillory {

using namespace sync_wire;

RestoreResetCompleteResponse RestoreResetCompleteResponse::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object()) {
        reject("restore reset complete response must be a JSON object.");
    }
    requireNonBlankString(json, "status", "restore reset field \"status\" must be a string.");
    RestoreResetCompleteResponse response;
    response.syncGenerationId =
        requireNonBlankString(json, "syncGenerationId", "restore reset field \"syncGenerationId\" must be a string.");
    return response;
}

} // namespace quillory
