#pragma once

#include "application/workspace/view_state/workspace_project_view_state_map.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>

namespace quillory {

// The whole saved view state of the workspace: the selected project scope (none is all
// projects), the one selected before it, and the saved view of every project scope.
struct WorkspaceViewStateBundle {
    std::optional<QString> selectedProjectId;
    std::optional<QString> previousSelectedProjectId;
    WorkspaceProjectViewStateMap projectStatesByScopeKey;

    // The saved view of the project's scope; a project id that is none or empty is all projects.
    std::optional<WorkspaceProjectViewState> stateForProject(const std::optional<QString>& projectId) const;
    WorkspaceViewStateBundle withProjectState(const std::optional<QString>& projectId,
                                              WorkspaceProjectViewState state) const;

    WorkspaceViewStateBundle withSelectedProjectId(std::optional<QString> projectId) const;
    WorkspaceViewStateBundle withPreviousSelectedProjectId(std::optional<QString> projectId) const;
    WorkspaceViewStateBundle withProjectStates(WorkspaceProjectViewStateMap states) const;

    // Every key of every object, in a fixed order; none is null.
    nlohmann::ordered_json toJson() const;
    // Never fails: each key is read on its own and what cannot be used reads as its default.
    static WorkspaceViewStateBundle fromJson(const nlohmann::ordered_json& object);

    bool operator==(const WorkspaceViewStateBundle&) const = default;
};

} // namespace quillory
