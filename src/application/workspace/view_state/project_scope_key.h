#pragma once

#include <QString>

#include <optional>

namespace quillory {

// The project scope a saved view belongs to: one project, or all projects. All projects is a
// state of its own rather than a reserved id, so no project id can ever stand for it in memory.
// Only the stored text names it "__all__"; see storedKey().
class ProjectScopeKey {
public:
    static inline const QString storedAllProjectsKey = QStringLiteral("__all__");

    static ProjectScopeKey allProjects() { return ProjectScopeKey(std::nullopt); }
    // A project id that is none or empty selects all projects.
    static ProjectScopeKey forProject(const std::optional<QString>& projectId);
    // The scope a stored key names: "__all__" is all projects, any other text the project of that
    // id. The empty text names no scope at all.
    static std::optional<ProjectScopeKey> fromStoredKey(const QString& key);

    bool isAllProjects() const { return !projectId_.has_value(); }
    const std::optional<QString>& projectId() const { return projectId_; }
    // The key under which the scope is stored: its project id, or "__all__".
    QString storedKey() const { return projectId_.value_or(storedAllProjectsKey); }

    bool operator==(const ProjectScopeKey&) const = default;

private:
    explicit ProjectScopeKey(std::optional<QString> projectId)
        : projectId_(std::move(projectId))
    {
    }

    std::optional<QString> projectId_;
};

} // namespace quillory
