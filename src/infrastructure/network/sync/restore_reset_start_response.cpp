/*
 * Turns the answer that opens a restore into a typed value, checking the outer shape before any
 * field.
 */
#include "infrastructure/network/sync/restore_reset_start_response.h"

#include "infrastructure/network/sync/sync_wire_fields.h"
#include "infrastructure/network/sync/sync_wire_reader.h"

namespace quillory {

using namespace sync_wire;

RestoreResetStartResponse RestoreResetStartResponse::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object()) {
        reject("restore reset start response must be a JSON object.");
    }
    const SyncWireFields fields(json, "restore reset");
    RestoreResetStartResponse response;
    // This id later becomes a path segment of the baseline and completion addresses, so a blank
    // one must not get through.
    response.restoreId = fields.nonBlankString("restoreId");
    response.syncGenerationId = fields.nonBlankString("syncGenerationId");
    response.status = fields.nonBlankString("status");
    response.baselineUploadRequired = fields.boolean("baselineUploadRequired");
    return response;
}

} // namespace quillory
