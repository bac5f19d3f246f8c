/*
 * Checks the answer that ends a restore and extracts the generation id from it.
 */
#include "infrastructure/network/sync/restore_reset_complete_response.h"

#include "infrastructure/network/sync/sync_wire_fields.h"
#include "infrastructure/network/sync/sync_wire_reader.h"

namespace quillory {

using namespace sync_wire;

RestoreResetCompleteResponse RestoreResetCompleteResponse::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object()) {
        reject("restore reset complete response must be a JSON object.");
    }
    const SyncWireFields fields(json, "restore reset");
    // Called for its check alone: an answer without a usable status is refused, but the text
    // itself is not kept.
    fields.nonBlankString("status");
    RestoreResetCompleteResponse response;
    response.syncGenerationId = fields.nonBlankString("syncGenerationId");
    return response;
}

} // namespace quillory
