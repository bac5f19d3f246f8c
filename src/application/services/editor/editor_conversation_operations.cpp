/*
 * Turns commands on whole tasks into writes on the database worker and then brings the editor's
 * selection in line with the result. The project of a new task and the choice between an immediate
 * and a recorded delete are read inside the write job, so they match the data being changed. Title
 * and status changes go through the derived-state run, while notes, priority and pinning go
 * straight to the repository. A move clears the selection after its write; a delete lets go of a
 * selected task before it and looks for another one afterwards.
 */
#include "application/services/editor/editor_conversation_operations.h"

#include "application/services/conversation_upkeep/conversation_status_upkeep.h"
#include "application/services/editor/conversation_derived_state_run.h"
#include "application/services/editor/conversation_editor_collaborators.h"
#include "application/services/editor/dialog_sync_mutation_recorder.h"
#include "application/services/editor/editor_navigation.h"
#include "application/services/editor/entity_hard_delete_rule.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/editor/recorded_entity_delete.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "core/dialog_status.h"
#include "core/quillory_error.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/app_schema.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/project_repository.h"
#include "infrastructure/repositories/sync/local_sync_mutation_recorder.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace quillory {

namespace {

// What deleting a task did, reported from the database worker.
struct ConversationDeletion {
    // True when the rows were purged within the job, false when the delete was only recorded for
    // the server. It decides whether attachment files are cleaned up afterwards.
    bool hard = false;
    // The task's prompts as listed before the delete. Undo histories and an open prompt that
    // belongs to the task are dropped by these ids.
    std::vector<QString> dialogIds;
};

} // namespace

// The repositories, session and navigation are kept by reference and must outlive this object,
// while the write tools are copied. The status upkeep sits behind a shared pointer because each
// status job takes its own share of it.
EditorConversationOperations::EditorConversationOperations(const ConversationEditorCollaborators& collaborators,
                                                           const EditorWriteTools& tools, PromptSession& session,
                                                           EditorNavigation& navigation)
    : database_(collaborators.database)
    , conversations_(collaborators.conversations)
    , deletePurge_(collaborators.deletePurge)
    , clock_(collaborators.clock)
    , tools_(tools)
    , session_(session)
    , navigation_(navigation)
    , statusUpkeep_(std::make_shared<ConversationStatusUpkeep>(collaborators.database, collaborators.conversations,
                                                               collaborators.dialogs, collaborators.ids,
                                                               collaborators.clock))
{
}

EditorConversationOperations::~EditorConversationOperations() = default;

QString EditorConversationOperations::creationProjectId(SqliteConnection& connection,
                                                        const EntitySyncMetaRepository& metadata,
                                                        const std::optional<QString>& projectFilter)
{
    const QString projectId = ProjectRepository::projectIdOrDefault(connection, projectFilter);
    // A project whose delete waits for the server still has its row, but it and everything in it
    // are hidden and go once the delete is confirmed: a task made there would be lost with it.
    const std::optional<EntitySyncMeta> meta = metadata.getByEntity(connection, SyncEntityType::project, projectId);
    // A project with no sync metadata row counts as not being deleted and is used as it is.
    if (meta && meta->pendingDelete) {
        return AppSchema::defaultProjectId;
    }
    return projectId;
}

// Must be called on the connection of the transaction that records the task's mutation. Otherwise
// the project's create could finish between this lookup and the moment the dependency is stored.
Value<QString> EditorConversationOperations::projectCreateDependency(SqliteConnection& connection,
                                                                     const DialogSyncMutationRecorder& mutations,
                                                                     const QString& projectId)
{
    // Always given, so that a task mutation merged into a pending one replaces what that carried.
    if (projectId == AppSchema::defaultProjectId) {
        return Value<QString>::null();
    }
    // If the project's create is still waiting as mutation m1, the answer is m1 and the task's
    // mutation waits for it.
    return Value<QString>(mutations.unfinishedCreateMutationId(connection, SyncEntityType::project, projectId));
}

// One refusal is enough to rule out the immediate delete: with prompts a and b, where only b is
// refused, the answer is false and the whole task needs a recorded delete. The answer holds only
// within the transaction that asked, so the deletes of tasks and of projects both call this inside
// their write job.
bool EditorConversationOperations::canHardDeleteConversation(SqliteConnection& connection,
                                                             const EntityHardDeleteRule& rule,
                                                             const QString& conversationId)
{
    // The task's own check comes first, which spares listing its prompts when the task is already
    // refused.
    if (!rule.canHardDeleteImmediately(connection, SyncEntityType::conversation, conversationId)) {
        return false;
    }
    const std::vector<Dialog> dialogs = DialogRepository::listDialogsForConversation(connection, conversationId);
    // A task without prompts passes here, since all_of is true for an empty list, and is then
    // judged by its own check alone.
    return std::all_of(dialogs.begin(), dialogs.end(), [&](const Dialog& dialog) {
        return rule.canHardDeleteImmediately(connection, SyncEntityType::dialog, dialog.id);
    });
}

// --- Creating ---

QCoro::Task<> EditorConversationOperations::createConversation(qint64 priority)
{
    // The write has ended before the selection starts, so the new task stays stored even if
    // selecting it fails.
    QCoro::Task<QString> create = createConversationWithoutSelection(priority);
    const QString conversationId = co_await std::move(create);
    // No prompt id is given because the new task has no stored prompt to open.
    QCoro::Task<> select = navigation_.selectConversation(ConversationId(conversationId), std::nullopt, true);
    co_await std::move(select);
}

// The filter is copied when the job is built, so a filter changed while the job waits does not
// send the task to another project. The repository is captured by reference and must live until
// the job has run.
QCoro::Task<QString> EditorConversationOperations::createConversationWithoutSelection(qint64 priority)
{
    // The project and its create are read in the transaction that records the task's create, so
    // the dependency names a mutation that is still there.
    std::function<QString(WriteContext&)> create = [&conversations = conversations_, mutations = tools_.dialogMutations,
                                                    filter = session_.projectFilter(),
                                                    priority](WriteContext& context) {
        SqliteConnection& connection = context.connection();
        const QString projectId = creationProjectId(connection, mutations->metadata(), filter);
        return conversations.createConversation(context, priority, projectId,
                                                projectCreateDependency(connection, *mutations, projectId));
    };
    QCoro::Task<QString> job = database_.write<QString>(std::move(create));
    co_return co_await std::move(job);
}

// --- The task's own fields ---

QCoro::Task<> EditorConversationOperations::renameConversation(ConversationId taskId, QString title)
{
    // The title is passed on as given, without trimming or an emptiness check, and its write is
    // handed to the derived-state run as the job to carry out.
    const QString conversationId = taskId.value();
    std::function<void(WriteContext&)> rename = [&conversations = conversations_, conversationId,
                                                 title](WriteContext& context) {
        conversations.renameConversation(context, conversationId, title);
    };
    QCoro::Task<> run = tools_.derivedState->run<void>(conversationId, std::move(rename));
    co_await std::move(run);
}

QCoro::Task<> EditorConversationOperations::renameSelectedConversation(QString title)
{
    // The id is copied into the rename when it starts, so selecting another task while the write
    // runs does not redirect the new title.
    if (!session_.selectedConversationId()) {
        co_return;
    }
    QCoro::Task<> rename = renameConversation(ConversationId(*session_.selectedConversationId()), std::move(title));
    co_await std::move(rename);
}

QCoro::Task<> EditorConversationOperations::setConversationTaskNotes(ConversationId taskId, QString notes)
{
    const QString conversationId = taskId.value();
    QCoro::Task<> write = conversations_.setTaskNotes(conversationId, notes);
    co_await std::move(write);
}

QCoro::Task<> EditorConversationOperations::setConversationPriority(ConversationId taskId, qint64 priority)
{
    const QString conversationId = taskId.value();
    QCoro::Task<> write = conversations_.setPriority(conversationId, priority);
    co_await std::move(write);
}

QCoro::Task<> EditorConversationOperations::togglePinned(ConversationId taskId)
{
    const QString conversationId = taskId.value();
    // Offered on pinned tasks only: it unpins, and never pins a task that is not pinned.
    QCoro::Task<> write = conversations_.setPinned(conversationId, false);
    co_await std::move(write);
}

// Unlike togglePinned, this leaves the direction to the repository: the current pin state is not
// read here and can change either way.
QCoro::Task<> EditorConversationOperations::togglePinnedForConversation(ConversationId taskId)
{
    const QString conversationId = taskId.value();
    QCoro::Task<> write = conversations_.togglePinnedForConversation(conversationId);
    co_await std::move(write);
}

QCoro::Task<> EditorConversationOperations::setConversationStatus(ConversationId taskId, QString status)
{
    const QString conversationId = taskId.value();
    // An unknown code ends the command before the database is read.
    if (!DialogStatus::isKnown(status)) {
        co_return;
    }
    // The task is read for two reasons: to stop when it is missing, and to have its status before
    // the write, which the move to the top depends on.
    QCoro::Task<std::optional<Conversation>> read = conversations_.getById(conversationId);
    const std::optional<Conversation> conversation = co_await std::move(read);
    if (!conversation) {
        co_return;
    }
    const qint64 now = clock_.nowMs();
    ConversationDerivedStateOptions options;
    // The old status goes into the options only when the change calls for a move, as when a
    // finished task is set to "OPEN". Left unset, the run is not asked to move the task.
    if (ConversationDerivedStateRun::shouldMoveConversationToTop(conversation->status, status)) {
        options.moveConversationToTopOnStatusTransitionFrom = conversation->status;
    }
    // The job holds its own share of the upkeep and copies of the id, status and time, so it reads
    // nothing through this object.
    std::function<void(WriteContext&)> write = [statusUpkeep = statusUpkeep_, conversationId, status,
                                                now](WriteContext& context) {
        statusUpkeep->setDirectStatus(context, conversationId, status, now);
    };
    QCoro::Task<> run = tools_.derivedState->run<void>(conversationId, std::move(write), options);
    co_await std::move(run);
}

// --- Moving and deleting ---

QCoro::Task<> EditorConversationOperations::moveConversationToProject(ConversationId taskId, ProjectId projectKey,
                                                                      bool preserveActiveSelection)
{
    const QString conversationId = taskId.value();
    const QString projectId = projectKey.value();
    QCoro::Task<std::optional<Conversation>> read = conversations_.getById(conversationId);
    const std::optional<Conversation> conversation = co_await std::move(read);
    // A task that is already in the project stops here, before a mutation is recorded and before
    // the selection could be cleared.
    if (!conversation || conversation->projectId == projectId) {
        co_return;
    }
    // With no task selected the optional is empty and compares unequal to the id, so the answer is
    // false.
    const bool wasSelected = session_.selectedConversationId() == conversationId;
    std::function<bool(WriteContext&)> move = [&conversations = conversations_, mutations = tools_.dialogMutations,
                                               conversationId, projectId](WriteContext& context) {
        SqliteConnection& connection = context.connection();
        // Checked within the transaction, so that the project cannot disappear between this check
        // and the move. The throw comes before moveToProject, and as it passes through the await
        // below, the selection reset is skipped too.
        if (!ProjectRepository::getById(connection, projectId)) {
            // The caller offered a project that has gone since: it must say so, not pretend to move.
            throw StateError(QStringLiteral("The project no longer exists."));
        }
        conversations.moveToProject(context, conversationId, projectId,
                                    projectCreateDependency(connection, *mutations, projectId));
        // The value carries no news: the job either moves the task or throws, and the caller
        // ignores the result.
        return true;
    };
    QCoro::Task<bool> job = database_.write<bool>(std::move(move));
    co_await std::move(job);
    // The reset writes pending composer text before it lets go of the task, so a move keeps
    // unsaved edits, whereas a delete drops them.
    if (wasSelected && !preserveActiveSelection) {
        QCoro::Task<> reset = navigation_.resetSelectedConversationView();
        co_await std::move(reset);
    }
}

QCoro::Task<> EditorConversationOperations::deleteConversation(ConversationId taskId)
{
    const QString conversationId = taskId.value();
    QCoro::Task<std::optional<Conversation>> read = conversations_.getById(conversationId);
    const std::optional<Conversation> conversation = co_await std::move(read);
    if (!conversation) {
        co_return;
    }
    const bool wasSelected = session_.selectedConversationId() == conversationId;
    // Released before the job starts, so that the composer no longer holds a prompt whose row is
    // about to go. Nothing is written first, as the text would be deleted with the task; the flag
    // drops the undo history as well.
    if (wasSelected) {
        navigation_.releaseSelection(true);
    }
    const qint64 deletedAt = clock_.nowMs();
    // Decided in the transaction that deletes: a create pushed in between would otherwise leave the
    // server holding a task that is gone here.
    std::function<ConversationDeletion(WriteContext&)> remove = [rule = tools_.hardDeleteRule, &purge = deletePurge_,
                                                                 mutations = tools_.dialogMutations, conversationId,
                                                                 deletedAt](WriteContext& context) {
        SqliteConnection& connection = context.connection();
        ConversationDeletion deletion;
        // The ids must be collected before the purge, which removes the rows they are read from.
        for (const Dialog& dialog : DialogRepository::listDialogsForConversation(connection, conversationId)) {
            deletion.dialogIds.push_back(dialog.id);
        }
        deletion.hard = canHardDeleteConversation(connection, *rule, conversationId);
        if (deletion.hard) {
            // Joins the transaction that is already open, so the check above and the removal take
            // effect together.
            purge.purgeConfirmedConversationSubtreeInCurrentTransaction(context, conversationId);
            return deletion;
        }
        // The prompts go with their task: the delete hides them until the server confirms it.
        RecordedEntityDelete::recordDeletedAt(context, *mutations, SyncEntityType::conversation, conversationId,
                                              deletedAt);
        return deletion;
    };
    QCoro::Task<ConversationDeletion> job = database_.write<ConversationDeletion>(std::move(remove));
    const ConversationDeletion deletion = co_await std::move(job);
    // Files are cleaned up once the purging job has ended. After a recorded delete the prompts are
    // only hidden until the server confirms, so their files are left alone.
    if (deletion.hard) {
        QCoro::Task<> cleanup = deletePurge_.cleanupAttachmentFiles();
        co_await std::move(cleanup);
    }
    // Undo histories go after either kind of delete, including those of prompts that are not open.
    for (const QString& dialogId : deletion.dialogIds) {
        session_.dropEditHistory(dialogId);
    }

    if (wasSelected) {
        // The answer is false when the filtered project has no task left. Nothing new was selected
        // then, so the views have to be told here that the composer was emptied.
        QCoro::Task<bool> select = navigation_.selectLatestConversation();
        if (!co_await std::move(select)) {
            session_.notifyChanged();
        }
        co_return;
    }
    // The open prompt may belong to the deleted task even though that task was not the selected
    // one when the delete began. Only the prompt is cleared then, and the selected task stays.
    const std::optional<QString>& selectedDialogId = session_.selectedDialogId();
    if (selectedDialogId && std::find(deletion.dialogIds.begin(), deletion.dialogIds.end(), *selectedDialogId) !=
                                deletion.dialogIds.end()) {
        session_.clearSelectedDialog();
        session_.notifyChanged();
    }
}

} // namespace quillory
