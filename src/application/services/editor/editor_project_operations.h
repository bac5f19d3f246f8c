#pragma once

#include "domain/models/project_rename_result.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

class ProjectRepository;

// The editor's operations on projects. The default project is never renamed.
class EditorProjectOperations {
public:
    explicit EditorProjectOperations(ProjectRepository& projects);

    // Stores the name with its whitespace collapsed; answers none when the project is missing, is
    // the default one, or the name is blank or unchanged.
    QCoro::Task<std::optional<ProjectRenameResult>> renameProject(QString projectId, QString name);

private:
    ProjectRepository& projects_;
};

} // namespace quillory
