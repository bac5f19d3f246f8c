/*
 * Joins the layout flags and the nested view states of one project scope into a JSON object and
 * restores them. Each nested state writes and reads its own part, so this level knows only the key
 * it sits under. A part of the wrong type thus falls back alone and leaves the others readable.
 */
#include "application/workspace/view_state/workspace_project_view_state.h"

#include "application/workspace/view_state/view_state_json.h"
#include "core/utils/with_field.h"

namespace quillory {

using namespace view_state_json;

namespace {

// A missing key and a value that is no object both arrive as null and give a default State. State
// must be default constructible and offer a static fromJson.
template <class State> State readNested(const Json& object, const char* key)
{
    const Json* nested = objectMember(object, key);
    return nested != nullptr ? State::fromJson(*nested) : State{};
}

} // namespace

// Returns a changed state and leaves this one as it was, so callers must use the result.
WorkspaceProjectViewState WorkspaceProjectViewState::withPane(WorkspacePaneViewState next) const
{
    return withField(*this, &WorkspaceProjectViewState::pane, std::move(next));
}

Json WorkspaceProjectViewState::toJson() const
{
    Json object = Json::object();
    object["mobileShowsWorkspace"] = mobileShowsWorkspace;
    object["mobileShowsWorkspaceBeforeKanban"] = mobileShowsWorkspaceBeforeKanban;
    object["showKanbanBoard"] = showKanbanBoard;
    object["search"] = search.toJson();
    object["quickSearch"] = quickSearch.toJson();
    object["sidebar"] = sidebar.toJson();
    object["pane"] = pane.toJson();
    return object;
}

WorkspaceProjectViewState WorkspaceProjectViewState::fromJson(const Json& object)
{
    return WorkspaceProjectViewState{
        .mobileShowsWorkspace = readBool(object, "mobileShowsWorkspace", false),
        .mobileShowsWorkspaceBeforeKanban = readBool(object, "mobileShowsWorkspaceBeforeKanban", false),
        .showKanbanBoard = readBool(object, "showKanbanBoard", false),
        .search = readNested<WorkspaceSearchViewState>(object, "search"),
        .quickSearch = readNested<WorkspaceQuickSearchViewState>(object, "quickSearch"),
        .sidebar = readNested<WorkspaceSidebarViewState>(object, "sidebar"),
        .pane = readNested<WorkspacePaneViewState>(object, "pane"),
    };
}

} // namespace quillory
