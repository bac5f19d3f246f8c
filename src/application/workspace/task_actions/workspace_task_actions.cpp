/*
 * Carries menu and dialog actions to the services that do the work, holding nothing but references
 * to them. Reads go to the repositories, apart from the current tags, which come from the editor's
 * session; changes go to the editor service's task, prompt and project operations, apart from
 * createProject. The asynchronous methods are coroutines with one pattern: start the inner task,
 * await it, then pass on what it gave. An exception from the inner task is rethrown at the
 * co_await and so reaches whoever awaits the outer one.
 */
#include "application/workspace/task_actions/workspace_task_actions.h"

#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "application/services/editor/editor_project_operations.h"
#include "application/services/editor/editor_prompt_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/task_actions/prompt_version_history.h"
#include "core/utils/text_normalizer.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/dialog_version_repository.h"
#include "infrastructure/repositories/project_repository.h"

namespace quillory {

// Only references are kept, so the four services must outlive this object and its unfinished
// tasks.
WorkspaceTaskActions::WorkspaceTaskActions(Services services)
    : editor_(services.editor)
    , conversations_(services.conversations)
    , projects_(services.projects)
    , versions_(services.versions)
{
}

// Arguments are taken by value here and in the other coroutines because the frame then owns them;
// a reference could dangle if the caller's variable went away during a suspension. An id without a
// row gives none, so the caller must check before showing anything.
QCoro::Task<std::optional<ConversationMenuTask>> WorkspaceTaskActions::loadTask(QString taskId)
{
    QCoro::Task<std::optional<Conversation>> read = conversations_.getById(taskId);
    const std::optional<Conversation> row = co_await std::move(read);
    if (!row) {
        co_return std::nullopt;
    }
    co_return ConversationMenuTask::fromConversation(*row);
}

QCoro::Task<std::vector<Project>> WorkspaceTaskActions::listProjects()
{
    QCoro::Task<std::vector<Project>> read = projects_.listProjects();
    co_return co_await std::move(read);
}

QCoro::Task<std::vector<Project>> WorkspaceTaskActions::listChangeableProjects()
{
    QCoro::Task<std::vector<Project>> read = projects_.listProjects();
    std::vector<Project> projects = co_await std::move(read);
    // Filters on the row's flag, not on its position, and keeps the order of the remaining
    // projects.
    std::erase_if(projects, [](const Project& project) { return project.isDefaultNoProject; });
    co_return projects;
}

QCoro::Task<QString> WorkspaceTaskActions::defaultProjectId()
{
    QCoro::Task<Project> read = projects_.getDefaultProject();
    const Project project = co_await std::move(read);
    co_return project.id;
}

// No parent is passed, so the caller's unique_ptr is the sole owner and dropping it ends the
// watch.
std::unique_ptr<PromptVersionHistory> WorkspaceTaskActions::watchVersions(const QString& promptId)
{
    return std::make_unique<PromptVersionHistory>(versions_, promptId);
}

// No wanted state is passed, only the id, so a second call is another toggle and not a harmless
// repeat.
QCoro::Task<> WorkspaceTaskActions::togglePinned(QString taskId)
{
    QCoro::Task<> write = editor_.tasks().togglePinnedForConversation(ConversationId(taskId));
    co_await std::move(write);
}

// Both ids arrive as plain QString, so swapped arguments would still compile; the task comes
// first.
QCoro::Task<> WorkspaceTaskActions::moveToProject(QString taskId, QString projectId)
{
    QCoro::Task<> write = editor_.tasks().moveConversationToProject(ConversationId(taskId), ProjectId(projectId));
    co_await std::move(write);
}

// Hands the number on as given; the normalizing in fromConversation applies to reading only.
QCoro::Task<> WorkspaceTaskActions::setPriority(QString taskId, int priority)
{
    QCoro::Task<> write = editor_.tasks().setConversationPriority(ConversationId(taskId), priority);
    co_await std::move(write);
}

QCoro::Task<> WorkspaceTaskActions::setStatus(QString taskId, QString status)
{
    QCoro::Task<> write = editor_.tasks().setConversationStatus(ConversationId(taskId), std::move(status));
    co_await std::move(write);
}

// Goes to the prompt operations with a task id: it addresses the prompts of the task, where
// setStatus addresses the task itself.
QCoro::Task<> WorkspaceTaskActions::setAllPromptsStatus(QString taskId, QString status)
{
    QCoro::Task<> write = editor_.prompts().setAllDialogsStatus(ConversationId(taskId), std::move(status));
    co_await std::move(write);
}

QCoro::Task<> WorkspaceTaskActions::rename(QString taskId, QString title)
{
    QCoro::Task<> write = editor_.tasks().renameConversation(ConversationId(taskId), std::move(title));
    co_await std::move(write);
}

// Takes no id: the editor service determines the selected task, so the effect depends on the
// selection and not on an argument.
QCoro::Task<> WorkspaceTaskActions::renameSelected(QString title)
{
    QCoro::Task<> write = editor_.tasks().renameSelectedConversation(std::move(title));
    co_await std::move(write);
}

QCoro::Task<> WorkspaceTaskActions::setTaskNotes(QString taskId, QString notes)
{
    QCoro::Task<> write = editor_.tasks().setConversationTaskNotes(ConversationId(taskId), std::move(notes));
    co_await std::move(write);
}

QCoro::Task<> WorkspaceTaskActions::deleteTask(QString taskId)
{
    QCoro::Task<> write = editor_.tasks().deleteConversation(ConversationId(taskId));
    co_await std::move(write);
}

QCoro::Task<QString> WorkspaceTaskActions::createProject(QString name)
{
    // The editor has no project create of its own: a new project touches no selection.
    QCoro::Task<QString> create = projects_.createProject(name);
    co_return co_await std::move(create);
}

// The optional comes straight from the editor service, so callers must handle none as well as a
// result; the same holds for deleteProject.
QCoro::Task<std::optional<ProjectRenameResult>> WorkspaceTaskActions::renameProject(QString projectId, QString name)
{
    QCoro::Task<std::optional<ProjectRenameResult>> write =
        editor_.projects().renameProject(ProjectId(projectId), std::move(name));
    co_return co_await std::move(write);
}

QCoro::Task<std::optional<ProjectDeletionResult>> WorkspaceTaskActions::deleteProject(QString projectId)
{
    QCoro::Task<std::optional<ProjectDeletionResult>> write = editor_.projects().deleteProject(ProjectId(projectId));
    co_return co_await std::move(write);
}

QStringList WorkspaceTaskActions::currentTagNames() const
{
    return editor_.session().currentTagNames();
}

// Like currentTagNames, this names no prompt and relies on what the editor holds as current.
QCoro::Task<> WorkspaceTaskActions::replaceCurrentTags(QStringList names)
{
    QCoro::Task<> write = editor_.prompts().replaceCurrentTags(std::move(names));
    co_await std::move(write);
}

} // namespace quillory
