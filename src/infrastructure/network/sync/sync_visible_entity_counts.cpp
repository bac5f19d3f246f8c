/*
 * Parses the four entity counts of the sync state; each must be present and integral, and the
 * first that is not throws.
 */
#include "infrastructure/network/sync/sync_visible_entity_counts.h"

#include "infrastructure/network/sync/sync_wire_fields.h"
#include "infrastructure/network/sync/sync_wire_reader.h"

namespace quillory {

using namespace sync_wire;

SyncVisibleEntityCounts SyncVisibleEntityCounts::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object()) {
        reject("sync visible counts must be a JSON object.");
    }
    const SyncWireFields fields(json, "sync state");
    SyncVisibleEntityCounts counts;
    // Only the kind is checked, not the range, so a negative number is accepted as it is.
    counts.projects = fields.integer("projects");
    counts.conversations = fields.integer("conversations");
    counts.dialogs = fields.integer("dialogs");
    counts.snippets = fields.integer("snippets");
    return counts;
}

} // namespace quillory
