#pragma once

#include "application/workspace/view_state/workspace_sidebar_quick_action_mode_view_state.h"

#include <nlohmann/json.hpp>

namespace quillory {

// The sidebar of one project scope: the task list's scroll offset in pixels, whether priority
// badges show, and the quick actions of the normal mode (search box empty) and of the search mode.
struct WorkspaceSidebarViewState {
    double conversationListOffset = 0;
    bool showConversationPriorityBadges = true;
    WorkspaceSidebarQuickActionModeViewState normalQuickActions =
        WorkspaceSidebarQuickActionModeViewState::savedNormalDefaults();
    WorkspaceSidebarQuickActionModeViewState searchQuickActions =
        WorkspaceSidebarQuickActionModeViewState::savedSearchDefaults();

    nlohmann::ordered_json toJson() const;
    // Reads each key on its own; a mode that is not an object reads as that mode's saved defaults.
    static WorkspaceSidebarViewState fromJson(const nlohmann::ordered_json& object);

    bool operator==(const WorkspaceSidebarViewState&) const = default;
};

} // namespace quillory
