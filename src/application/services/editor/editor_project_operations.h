#pragma once

#include "domain/models/project_deletion_result.h"
#include "domain/models/project_rename_result.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

class ConversationEditorService;

// The editor's operations on projects. The default project is never renamed or deleted. They work
// on the service's own state and are reached only through its public operations.
class EditorProjectOperations {
public:
    explicit EditorProjectOperations(ConversationEditorService& editor);

    // Stores the name with its whitespace collapsed; answers none when the project is missing, is
    // the default one, or the name is blank or unchanged.
    QCoro::Task<std::optional<ProjectRenameResult>> renameProject(QString projectId, QString name);
    // Removes the project with its tasks and prompts at once while nothing of them reached the
    // server, else records its delete for the server. A selected task inside it is written and
    // let go, and nothing else is selected. Answers the project as it was; none when it is missing
    // or the default one.
    QCoro::Task<std::optional<ProjectDeletionResult>> deleteProject(QString projectId);

private:
    ConversationEditorService& editor_;
};

} // namespace quillory
