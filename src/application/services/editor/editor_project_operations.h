#pragma once

#include "application/services/editor/editor_write_tools.h"
#include "domain/models/project_deletion_result.h"
#include "domain/models/project_rename_result.h"

#include "core/entity_id.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

class AppDatabase;
class Clock;
class ConversationRepository;
class EditorNavigation;
class LocalDeletePurgeService;
class ProjectRepository;
class PromptSession;
struct ConversationEditorCollaborators;

// The editor's operations on projects. The default project is never renamed or deleted. A
// selection inside a deleted project is let go through the navigation.
class EditorProjectOperations {
public:
    EditorProjectOperations(const ConversationEditorCollaborators& collaborators, const EditorWriteTools& tools,
                            PromptSession& session, EditorNavigation& navigation);

    // Stores the name with its whitespace collapsed; answers none when the project is missing, is
    // the default one, or the name is blank or unchanged.
    QCoro::Task<std::optional<ProjectRenameResult>> renameProject(ProjectId projectKey, QString name);
    // Removes the project with its tasks and prompts at once while nothing of them reached the
    // server, else records its delete for the server. A selected task inside it is written and
    // let go, and nothing else is selected. Answers the project as it was; none when it is missing
    // or the default one.
    QCoro::Task<std::optional<ProjectDeletionResult>> deleteProject(ProjectId projectKey);

private:
    AppDatabase& database_;
    ProjectRepository& projects_;
    ConversationRepository& conversations_;
    LocalDeletePurgeService& deletePurge_;
    const Clock& clock_;
    EditorWriteTools tools_;
    PromptSession& session_;
    EditorNavigation& navigation_;
};

} // namespace quillory
