/*
 * Builds scopes from outside text in two ways that differ on the empty one: forProject reads it as
 * all projects, fromStoredKey as no scope.
 */
#include "application/workspace/view_state/project_scope_key.h"

namespace quillory {

ProjectScopeKey ProjectScopeKey::forProject(const std::optional<QString>& projectId)
{
    if (!projectId || projectId->isEmpty()) {
        return allProjects();
    }
    return ProjectScopeKey(projectId);
}

std::optional<ProjectScopeKey> ProjectScopeKey::fromStoredKey(const QString& key)
{
    if (key.isEmpty()) {
        return std::nullopt;
    }
    if (key == storedAllProjectsKey) {
        return allProjects();
    }
    return ProjectScopeKey(key);
}

} // namespace quillory
