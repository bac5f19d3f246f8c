#pragma once

#include "application/workspace/task_actions/conversation_menu_task.h"
#include "domain/models/project_deletion_result.h"
#include "domain/models/project_rename_result.h"
#include "domain/records/projects_table.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class ConversationEditorService;
class ConversationRepository;
class DialogVersionRepository;
class ProjectRepository;
class PromptVersionHistory;

// What the task, project and prompt menus and dialogs may do to the library. Every change goes
// through the editor service, so the open prompt, the selection and sync stay in step; reads give
// the dialogs fresh rows (the task list's rows leave out what they do not draw).
class WorkspaceTaskActions {
public:
    struct Services {
        ConversationEditorService& editor;
        ConversationRepository& conversations;
        ProjectRepository& projects;
        DialogVersionRepository& versions;
    };

    explicit WorkspaceTaskActions(Services services);

    ConversationEditorService& editor() { return editor_; }

    // --- Reads ---
    QCoro::Task<std::optional<ConversationMenuTask>> loadTask(QString taskId);
    // The active projects as the project list orders them, the default project first.
    QCoro::Task<std::vector<Project>> listProjects();
    // The projects the user may rename or delete: the list without the default project.
    QCoro::Task<std::vector<Project>> listChangeableProjects();
    QCoro::Task<QString> defaultProjectId();
    // Follows the prompt's saved versions until the returned object goes.
    std::unique_ptr<PromptVersionHistory> watchVersions(const QString& promptId);

    // --- One task ---
    QCoro::Task<> togglePinned(QString taskId);
    QCoro::Task<> moveToProject(QString taskId, QString projectId);
    QCoro::Task<> setPriority(QString taskId, int priority);
    QCoro::Task<> setStatus(QString taskId, QString status);
    QCoro::Task<> setAllPromptsStatus(QString taskId, QString status);
    QCoro::Task<> rename(QString taskId, QString title);
    QCoro::Task<> renameSelected(QString title);
    QCoro::Task<> setTaskNotes(QString taskId, QString notes);
    QCoro::Task<> deleteTask(QString taskId);

    // --- Projects ---
    QCoro::Task<QString> createProject(QString name);
    QCoro::Task<std::optional<ProjectRenameResult>> renameProject(QString projectId, QString name);
    QCoro::Task<std::optional<ProjectDeletionResult>> deleteProject(QString projectId);

    // --- The open prompt ---
    QStringList currentTagNames() const;
    QCoro::Task<> replaceCurrentTags(QStringList names);

private:
    ConversationEditorService& editor_;
    ConversationRepository& conversations_;
    ProjectRepository& projects_;
    DialogVersionRepository& versions_;
};

} // namespace quillory
