/*
 * Keeps the saved views in a flat vector searched linearly, so entries stay in insertion order and
 * a lookup costs time proportional to the number of scopes. Reading, replacing and comparing share
 * the same key search. Changes to the vector go through set, and with applies set to a copy, so
 * the map it is called on stays as it was.
 */
#include "application/workspace/view_state/workspace_project_view_state_map.h"

#include <algorithm>
#include <utility>

namespace quillory {

std::vector<WorkspaceProjectViewStateMap::Entry>::const_iterator
WorkspaceProjectViewStateMap::find(const ProjectScopeKey& key) const
{
    return std::find_if(entries_.begin(), entries_.end(), [&key](const Entry& entry) { return entry.first == key; });
}

std::optional<WorkspaceProjectViewState> WorkspaceProjectViewStateMap::value(const ProjectScopeKey& key) const
{
    const auto it = find(key);
    return it == entries_.end() ? std::nullopt : std::optional<WorkspaceProjectViewState>(it->second);
}

std::vector<WorkspaceProjectViewStateMap::Entry>::iterator
WorkspaceProjectViewStateMap::find(const ProjectScopeKey& key)
{
    // A const_iterator does not convert to an iterator, so the const search's result becomes an
    // offset from the start. A missing key gives the offset size(), which lands on end().
    return entries_.begin() + (std::as_const(*this).find(key) - entries_.cbegin());
}

WorkspaceProjectViewStateMap WorkspaceProjectViewStateMap::with(const ProjectScopeKey& key,
                                                                WorkspaceProjectViewState state) const
{
    WorkspaceProjectViewStateMap copy = *this;
    copy.set(key, std::move(state));
    return copy;
}

void WorkspaceProjectViewStateMap::set(const ProjectScopeKey& key, WorkspaceProjectViewState state)
{
    // Appending only after a failed search is what keeps the keys unique, as operator== requires.
    if (const auto it = find(key); it != entries_.end()) {
        it->second = std::move(state);
    } else {
        entries_.emplace_back(key, std::move(state));
    }
}

bool operator==(const WorkspaceProjectViewStateMap& left, const WorkspaceProjectViewStateMap& right)
{
    // Keys are unique, so equal sizes and every left entry found equal on the right is enough.
    if (left.entries_.size() != right.entries_.size()) {
        return false;
    }
    return std::all_of(left.entries_.begin(), left.entries_.end(),
                       [&right](const WorkspaceProjectViewStateMap::Entry& entry) {
                           const auto match = right.find(entry.first);
                           return match != right.entries_.end() && match->second == entry.second;
                       });
}

} // namespace quillory
