/*
 * Holds the saved form of one quick-action mode: its fallback values, its JSON conversion and the
 * status filter derived from it. The selection travels through storage as a plain list of texts,
 * and it is interpreted only when statusFilter is called.
 */
#include "application/workspace/view_state/workspace_sidebar_quick_action_mode_view_state.h"

#include "application/workspace/view_state/view_state_json.h"

#include <algorithm>

namespace quillory {

using namespace view_state_json;

WorkspaceSidebarQuickActionModeViewState WorkspaceSidebarQuickActionModeViewState::savedNormalDefaults()
{
    WorkspaceSidebarQuickActionModeViewState state;
    // Only the grouping flag differs from a default-constructed state; selectedStatuses keeps the
    // canonical list. An empty JSON object reads differently: no selected statuses and priority
    // grouping off.
    state.isPriorityGroupingEnabled = true;
    return state;
}

WorkspaceSidebarQuickActionModeViewState WorkspaceSidebarQuickActionModeViewState::savedSearchDefaults()
{
    return {};
}

ConversationStatusFilter WorkspaceSidebarQuickActionModeViewState::statusFilter() const
{
    // The filter refuses a selection without a known status; such a list can only come from a
    // hand-edited file, and showing everything is the least surprising reading of it.
    const bool namesAKnownStatus =
        std::any_of(selectedStatuses.begin(), selectedStatuses.end(), &DialogStatus::isKnown);
    // One known status is enough to use the list: a known and an unknown text together still go to
    // selected(), while a list of unknown texts alone gives all().
    return namesAKnownStatus ? ConversationStatusFilter::selected(selectedStatuses) : ConversationStatusFilter::all();
}

Json WorkspaceSidebarQuickActionModeViewState::toJson() const
{
    Json object = Json::object();
    // The list itself is written, not the filter derived from it, so an empty selection stays
    // distinct from a full one.
    object["selectedStatuses"] = writeTextList(selectedStatuses);
    object["isStatusGroupingEnabled"] = isStatusGroupingEnabled;
    object["isPriorityGroupingEnabled"] = isPriorityGroupingEnabled;
    object["collapsedStatuses"] = writeTextList(collapsedStatuses);
    object["collapsedDoneDayKeys"] = writeTextList(collapsedDoneDayKeys);
    return object;
}

WorkspaceSidebarQuickActionModeViewState WorkspaceSidebarQuickActionModeViewState::fromJson(const Json& object)
{
    return WorkspaceSidebarQuickActionModeViewState{
        .selectedStatuses = readTextList(object, "selectedStatuses"),
        .isStatusGroupingEnabled = readBool(object, "isStatusGroupingEnabled", false),
        .isPriorityGroupingEnabled = readBool(object, "isPriorityGroupingEnabled", false),
        .collapsedStatuses = readTextList(object, "collapsedStatuses"),
        .collapsedDoneDayKeys = readTextList(object, "collapsedDoneDayKeys"),
    };
}

} // namespace quillory
