#include "infrastructure/network/sync/sync_visible_entity_counts.h"

#include "infrastructure/network/sync/sync_wire_reader.h"

namespace quillory {

using namespace sync_wire;

SyncVisibleEntityCounts SyncVisibleEntityCounts::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object()) {
        reject("sync visible counts must be a JSON object.");
    }
    SyncVisibleEntityCounts counts;
    counts.projects = requireInteger(json, "projects", "sync state field \"projects\" must be an integer.");
    counts.conversations =
        requireInteger(json, "conversations", "sync state field \"conversations\" must be an integer.");
    counts.dialogs = requireInteger(json, "dialogs", "sync state field \"dialogs\" must be an integer.");
    counts.snippets = requireInteger(json, "snippets", "sync state field \"snippets\" must be an integer.");
    return counts;
}

} // namespace quillory
