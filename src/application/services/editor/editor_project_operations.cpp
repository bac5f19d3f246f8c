#include "application/services/editor/editor_project_operations.h"

#include "core/utils/text_normalizer.h"
#include "infrastructure/repositories/project_repository.h"

namespace quillory {

EditorProjectOperations::EditorProjectOperations(ProjectRepository& projects)
    : projects_(projects)
{
}

QCoro::Task<std::optional<ProjectRenameResult>> EditorProjectOperations::renameProject(QString projectId, QString name)
{
    QCoro::Task<std::optional<Project>> read = projects_.getById(projectId);
    const std::optional<Project> project = co_await std::move(read);
    if (!project || project->isDefaultNoProject) {
        co_return std::nullopt;
    }
    const QString comparable = TextNormalizer::normalizeComparableText(name);
    if (comparable.isEmpty() || comparable == project->name) {
        co_return std::nullopt;
    }
    QCoro::Task<> rename = projects_.renameProject(projectId, comparable);
    co_await std::move(rename);
    co_return ProjectRenameResult{.previousName = project->name, .newName = comparable};
}

} // namespace quillory
