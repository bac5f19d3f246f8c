/*
 * Gives access to the saved views by project id and converts the whole bundle to and from JSON.
 * Project ids are turned into a ProjectScopeKey before they reach the map, so reading and saving
 * agree on the scope. The with methods return changed copies and leave the bundle they are called
 * on as it was. Reading skips a bad entry rather than rejecting the rest.
 */
#include "application/workspace/view_state/workspace_view_state_bundle.h"

#include "application/workspace/view_state/view_state_json.h"
#include "core/utils/with_field.h"

namespace quillory {

using namespace view_state_json;

std::optional<WorkspaceProjectViewState>
WorkspaceViewStateBundle::stateForProject(const std::optional<QString>& projectId) const
{
    return projectStatesByScopeKey.value(ProjectScopeKey::forProject(projectId));
}

WorkspaceViewStateBundle WorkspaceViewStateBundle::withProjectState(const std::optional<QString>& projectId,
                                                                    WorkspaceProjectViewState state) const
{
    // The map is copied with the one entry replaced or added, then placed in a copy of the bundle;
    // the selected ids carry over.
    return withProjectStates(projectStatesByScopeKey.with(ProjectScopeKey::forProject(projectId), std::move(state)));
}

WorkspaceViewStateBundle WorkspaceViewStateBundle::withSelectedProjectId(std::optional<QString> projectId) const
{
    return withField(*this, &WorkspaceViewStateBundle::selectedProjectId, std::move(projectId));
}

WorkspaceViewStateBundle WorkspaceViewStateBundle::withPreviousSelectedProjectId(std::optional<QString> projectId) const
{
    return withField(*this, &WorkspaceViewStateBundle::previousSelectedProjectId, std::move(projectId));
}

WorkspaceViewStateBundle WorkspaceViewStateBundle::withProjectStates(WorkspaceProjectViewStateMap states) const
{
    return withField(*this, &WorkspaceViewStateBundle::projectStatesByScopeKey, std::move(states));
}

Json WorkspaceViewStateBundle::toJson() const
{
    Json states = Json::object();
    for (const auto& [scope, state] : projectStatesByScopeKey.entries()) {
        const std::string key = scope.storedKey().toStdString();
        // A project whose id is the all-projects text cannot be told apart once stored; the real
        // all-projects view keeps that key rather than being overwritten by it.
        if (!scope.isAllProjects() && states.contains(key)) {
            continue;
        }
        // The outcome of a key clash does not depend on entry order: an all-projects entry that
        // comes second overwrites the project's value here, and one that comes first makes the
        // check above skip the project.
        states[key] = state.toJson();
    }
    Json object = Json::object();
    object["selectedProjectId"] = writeOptionalText(selectedProjectId);
    object["previousSelectedProjectId"] = writeOptionalText(previousSelectedProjectId);
    object["projectStatesByScopeKey"] = std::move(states);
    return object;
}

WorkspaceViewStateBundle WorkspaceViewStateBundle::fromJson(const Json& object)
{
    WorkspaceProjectViewStateMap states;
    if (const Json* stored = objectMember(object, "projectStatesByScopeKey")) {
        // Entries are added in the order the JSON object yields them, which for ordered_json is
        // the stored order, so the map's order survives a save and a load.
        for (const auto& [key, value] : stored->items()) {
            const auto scope = ProjectScopeKey::fromStoredKey(QString::fromStdString(key));
            // An entry whose key gives no scope, or whose value is not an object, is dropped on
            // its own; the other scopes still load.
            if (scope && value.is_object()) {
                states.set(*scope, WorkspaceProjectViewState::fromJson(value));
            }
        }
    }
    return WorkspaceViewStateBundle{
        .selectedProjectId = readNonEmptyText(object, "selectedProjectId"),
        .previousSelectedProjectId = readNonEmptyText(object, "previousSelectedProjectId"),
        .projectStatesByScopeKey = std::move(states),
    };
}

} // namespace quillory
