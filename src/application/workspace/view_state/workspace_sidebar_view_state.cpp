/*
 * Nests the two quick-action modes inside the sidebar's JSON object, leaving each mode to convert
 * itself. On reading, readMode decides whether a mode comes from its stored object or from the
 * saved defaults for that mode.
 */
#include "application/workspace/view_state/workspace_sidebar_view_state.h"

#include "application/workspace/view_state/view_state_json.h"

namespace quillory {

using namespace view_state_json;

namespace {

// The fallback replaces a whole mode and never fills gaps inside one. A missing
// "normalQuickActions" gives priority grouping on, but a stored empty object goes to the mode's
// own fromJson, which reads the missing flag as off.
WorkspaceSidebarQuickActionModeViewState readMode(const Json& object, const char* key,
                                                  const WorkspaceSidebarQuickActionModeViewState& fallback)
{
    const Json* mode = objectMember(object, key);
    return mode != nullptr ? WorkspaceSidebarQuickActionModeViewState::fromJson(*mode) : fallback;
}

} // namespace

Json WorkspaceSidebarViewState::toJson() const
{
    Json object = Json::object();
    object["conversationListOffset"] = conversationListOffset;
    object["showConversationPriorityBadges"] = showConversationPriorityBadges;
    object["normalQuickActions"] = normalQuickActions.toJson();
    object["searchQuickActions"] = searchQuickActions.toJson();
    return object;
}

WorkspaceSidebarViewState WorkspaceSidebarViewState::fromJson(const Json& object)
{
    return WorkspaceSidebarViewState{
        .conversationListOffset = readNumber(object, "conversationListOffset"),
        .showConversationPriorityBadges = readBool(object, "showConversationPriorityBadges", true),
        .normalQuickActions =
            readMode(object, "normalQuickActions", WorkspaceSidebarQuickActionModeViewState::savedNormalDefaults()),
        .searchQuickActions =
            readMode(object, "searchQuickActions", WorkspaceSidebarQuickActionModeViewState::savedSearchDefaults()),
    };
}

} // namespace quillory
