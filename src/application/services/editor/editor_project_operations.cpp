/*
 * Renames and deletes projects, answering nullopt without a write when the project is missing or
 * is the default one. A rename stores the normalized name. A delete lets the editor write what it
 * holds, then chooses in a single transaction between purging the project with its tasks and
 * marking it as waiting for its delete. Views are notified at the end only if the selected task
 * was in the project.
 */
#include "application/services/editor/editor_project_operations.h"

#include "application/services/editor/conversation_editor_collaborators.h"
#include "application/services/editor/dialog_sync_mutation_recorder.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "application/services/editor/editor_navigation.h"
#include "application/services/editor/entity_hard_delete_rule.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "core/utils/text_normalizer.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/project_repository.h"

#include <algorithm>

namespace quillory {

EditorProjectOperations::EditorProjectOperations(const ConversationEditorCollaborators& collaborators,
                                                 const EditorWriteTools& tools, PromptSession& session,
                                                 EditorNavigation& navigation)
    : database_(collaborators.database)
    , projects_(collaborators.projects)
    , conversations_(collaborators.conversations)
    , deletePurge_(collaborators.deletePurge)
    , clock_(collaborators.clock)
    , tools_(tools)
    , session_(session)
    , navigation_(navigation)
{
}

QCoro::Task<std::optional<ProjectRenameResult>> EditorProjectOperations::renameProject(ProjectId projectKey,
                                                                                       QString name)
{
    const QString projectId = projectKey.value();
    QCoro::Task<std::optional<Project>> read = projects_.getById(projectId);
    const std::optional<Project> project = co_await std::move(read);
    if (!project || project->isDefaultNoProject) {
        co_return std::nullopt;
    }
    // The normalized form is both compared and stored. A name that normalizes to nothing, or to
    // the name already stored, ends here without a write.
    const QString comparable = TextNormalizer::normalizeComparableText(name);
    if (comparable.isEmpty() || comparable == project->name) {
        co_return std::nullopt;
    }
    QCoro::Task<> rename = projects_.renameProject(projectId, comparable);
    co_await std::move(rename);
    co_return ProjectRenameResult{.previousName = project->name, .newName = comparable};
}

QCoro::Task<std::optional<ProjectDeletionResult>> EditorProjectOperations::deleteProject(ProjectId projectKey)
{
    const QString projectId = projectKey.value();
    QCoro::Task<std::optional<Project>> read = projects_.getById(projectId);
    const std::optional<Project> project = co_await std::move(read);
    if (!project || project->isDefaultNoProject) {
        co_return std::nullopt;
    }
    // This list only tells whether the selected task lies in the project. The job below lists the
    // tasks again, so one added in the meantime is judged too.
    QCoro::Task<std::vector<QString>> list = conversations_.listConversationIdsForProject(projectId);
    const std::vector<QString> conversationIds = co_await std::move(list);
    const std::optional<QString>& selected = session_.selectedConversationId();
    const bool selectionInProject =
        selected && std::find(conversationIds.begin(), conversationIds.end(), *selected) != conversationIds.end();
    // The flush must come first, because releaseSelection lets go without writing. The composer's
    // last text and the pending checkpoint are then in the database when the job judges what may
    // still reach the server.
    if (selectionInProject) {
        QCoro::Task<> writePending = navigation_.flushBeforeNavigation();
        co_await std::move(writePending);
        navigation_.releaseSelection(true);
    }

    const qint64 deletedAt = clock_.nowMs();
    // Decided in the transaction that deletes, after the editor wrote what it held, so that the
    // decision sees every mutation that can still reach the server.
    std::function<bool(WriteContext&)> remove = [rule = tools_.hardDeleteRule, &purge = deletePurge_,
                                                 &projects = projects_, projectId, deletedAt](WriteContext& context) {
        SqliteConnection& connection = context.connection();
        bool hard = rule->canHardDeleteImmediately(connection, SyncEntityType::project, projectId);
        if (hard) {
            const std::vector<QString> ids =
                ConversationRepository::listConversationIdsForProject(connection, projectId);
            // One task or prompt that the rule refuses keeps the whole project from being purged.
            // A project without tasks goes by its own check alone.
            hard = std::all_of(ids.begin(), ids.end(), [&](const QString& id) {
                return EditorConversationOperations::canHardDeleteConversation(connection, *rule, id);
            });
        }
        if (hard) {
            purge.purgeConfirmedProjectSubtreeInCurrentTransaction(context, projectId);
        } else {
            projects.markProjectPendingDeleteInCurrentTransaction(context, projectId, deletedAt);
        }
        return hard;
    };
    QCoro::Task<bool> job = database_.write<bool>(std::move(remove));
    const bool hard = co_await std::move(job);
    // Runs after the purging job has ended; a project that is only marked keeps its attachment
    // files.
    if (hard) {
        QCoro::Task<> cleanup = deletePurge_.cleanupAttachmentFiles();
        co_await std::move(cleanup);
    }
    // Unlike deleting a selected task, this picks no other task: the selection stays released, and
    // the views hear of it once the delete is done.
    if (selectionInProject) {
        session_.notifyChanged();
    }
    // Answered for both kinds of delete, with the project as it was read beforehand, since its row
    // may be gone by now.
    co_return ProjectDeletionResult{*project};
}

} // namespace quillory
