#pragma once

#include "application/workspace/view_state/workspace_pane_view_state.h"
#include "application/workspace/view_state/workspace_quick_search_view_state.h"
#include "application/workspace/view_state/workspace_search_view_state.h"
#include "application/workspace/view_state/workspace_sidebar_view_state.h"

#include <nlohmann/json.hpp>

namespace quillory {

// What the workspace showed for one project scope. `mobileShowsWorkspace`: in the narrow layout
// the task pane is shown instead of the task list; `mobileShowsWorkspaceBeforeKanban` keeps that
// value while the board is open, so closing the board can put it back.
struct WorkspaceProjectViewState {
    bool mobileShowsWorkspace = false;
    bool mobileShowsWorkspaceBeforeKanban = false;
    bool showKanbanBoard = false;
    WorkspaceSearchViewState search;
    WorkspaceQuickSearchViewState quickSearch;
    WorkspaceSidebarViewState sidebar;
    WorkspacePaneViewState pane;

    WorkspaceProjectViewState withPane(WorkspacePaneViewState next) const;

    nlohmann::ordered_json toJson() const;
    // Reads each key on its own; a nested state that is not an object reads as its defaults.
    static WorkspaceProjectViewState fromJson(const nlohmann::ordered_json& object);

    bool operator==(const WorkspaceProjectViewState&) const = default;
};

} // namespace quillory
