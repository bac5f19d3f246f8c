#pragma once

#include "application/workspace/view_state/project_scope_key.h"
#include "application/workspace/view_state/workspace_project_view_state.h"

#include <optional>
#include <utility>
#include <vector>

namespace quillory {

// The saved views of the project scopes, in the order the scopes were first saved. That order is
// what the stored text keeps; equality ignores it.
class WorkspaceProjectViewStateMap {
public:
    using Entry = std::pair<ProjectScopeKey, WorkspaceProjectViewState>;

    WorkspaceProjectViewStateMap() = default;

    const std::vector<Entry>& entries() const { return entries_; }
    bool isEmpty() const { return entries_.empty(); }
    int size() const { return static_cast<int>(entries_.size()); }

    std::optional<WorkspaceProjectViewState> value(const ProjectScopeKey& key) const;
    // A copy with `state` under `key`: an existing key keeps its place, a new key goes last.
    WorkspaceProjectViewStateMap with(const ProjectScopeKey& key, WorkspaceProjectViewState state) const;
    // The same in place, for building a map without a copy per entry.
    void set(const ProjectScopeKey& key, WorkspaceProjectViewState state);

    friend bool operator==(const WorkspaceProjectViewStateMap& left, const WorkspaceProjectViewStateMap& right);

private:
    std::vector<Entry>::const_iterator find(const ProjectScopeKey& key) const;
    std::vector<Entry>::iterator find(const ProjectScopeKey& key);

    std::vector<Entry> entries_;
};

} // namespace quillory
