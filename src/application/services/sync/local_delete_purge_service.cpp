/*
 * Deletes library rows and their sync bookkeeping in one transaction, and the stored files
 * afterwards. The subtree purges first read the ids, attachment paths and tag ids they need,
 * because the rows that yield them are about to go; then they write the cleanup jobs, remove index
 * and bookkeeping rows, delete the content rows and prune tags last. The task forms wrap such
 * steps in runPurgeThenCleanup, which awaits the write before it runs the cleanup. All paths share
 * one cleanup queue, which is disposed with the service.
 */
#include "application/services/sync/local_delete_purge_service.h"

#include "application/services/conversation_upkeep/conversation_summary_upkeep.h"
#include "application/services/sync/attachment_cleanup_queue.h"
#include "domain/models/sync_entity_reference.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/repositories/attachment_repository.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/search_repository.h"
#include "infrastructure/repositories/sync/local_delete_purge_repository.h"
#include "infrastructure/repositories/sync/sync_bookkeeping_purge_repository.h"

namespace quillory {

LocalDeletePurgeService::LocalDeletePurgeService(AppDatabase& database, AttachmentStorageService& attachmentStorage,
                                                 LibraryOperationCoordinator& libraryOperations, const Clock& clock,
                                                 TimerFactory& timers)
    : database_(database)
    , cleanup_(AttachmentCleanupQueue::create(database, attachmentStorage, libraryOperations, clock, timers))
{
}

LocalDeletePurgeService::~LocalDeletePurgeService()
{
    // A task in runPurgeThenCleanup may still hold the queue, so releasing the service's pointer
    // does not necessarily destroy it; it has to be told explicitly.
    cleanup_->dispose();
}

QCoro::Task<void> LocalDeletePurgeService::purgeConfirmedDialog(QString dialogId)
{
    // The id is captured by value because the write may run after this function has returned. The
    // service is captured by pointer and has to stay alive until the write is done.
    return runPurgeThenCleanup(
        [this, dialogId](WriteContext& context) { purgeConfirmedDialogInCurrentTransaction(context, dialogId); });
}

QCoro::Task<void> LocalDeletePurgeService::purgeConfirmedConversationSubtree(QString conversationId)
{
    return runPurgeThenCleanup([this, conversationId](WriteContext& context) {
        purgeConfirmedConversationSubtreeInCurrentTransaction(context, conversationId);
    });
}

QCoro::Task<void> LocalDeletePurgeService::purgeConfirmedProjectSubtree(QString projectId)
{
    return runPurgeThenCleanup([this, projectId](WriteContext& context) {
        purgeConfirmedProjectSubtreeInCurrentTransaction(context, projectId);
    });
}

QCoro::Task<void> LocalDeletePurgeService::purgeLocalAttachment(QString attachmentId)
{
    return runPurgeThenCleanup([this, attachmentId](WriteContext& context) {
        const std::optional<Attachment> attachment = AttachmentRepository::getById(context.connection(), attachmentId);
        // No row means no path to schedule and nothing to delete, so the write ends without a
        // change.
        if (!attachment) {
            return;
        }
        // The path comes from the row read above; once the row is deleted, the job is what still
        // knows the file.
        scheduleCleanup(context, {{attachment->dialogId, {attachment->storagePath}}});
        LocalDeletePurgeRepository::deleteAttachment(context, attachmentId);
    });
}

LocalDeletePurgeResult LocalDeletePurgeService::purgeConfirmedDialogInCurrentTransaction(WriteContext& context,
                                                                                         const QString& dialogId) const
{
    SqliteConnection& connection = context.connection();
    // Read before the delete for its conversationId, which the summary refresh below needs.
    const std::optional<Dialog> dialog = DialogRepository::getById(connection, dialogId);
    const AttachmentPathsByDialogId paths =
        LocalDeletePurgeRepository::attachmentPathsForDialogIds(connection, {dialogId});
    // Collected while the prompt still exists, then handed to the pruning at the end.
    const QStringList tagIds = LocalDeletePurgeRepository::tagIdsForDialogIds(connection, {dialogId});

    scheduleCleanup(context, paths);
    SyncBookkeepingPurgeRepository::deleteForEntity(context, SyncEntityType::dialog, dialogId);
    LocalDeletePurgeRepository::deleteDialog(context, dialogId);
    // With the row gone this only drops the prompt's index row.
    SearchRepository::syncDialogIndex(context, dialogId);
    // Refreshed after the delete, so the summary is computed without this prompt. If there was no
    // row, the task is unknown and there is nothing to refresh.
    if (dialog) {
        ConversationSummaryUpkeep::refreshForConversation(context, dialog->conversationId);
    }
    // Has to follow the delete: as long as the prompt exists, its tags are still in use.
    LocalDeletePurgeRepository::pruneOrphanedTags(context, tagIds);
    return {paths, {{SyncEntityType::dialog, dialogId}}};
}

LocalDeletePurgeResult
LocalDeletePurgeService::purgeConfirmedConversationSubtreeInCurrentTransaction(WriteContext& context,
                                                                               const QString& conversationId) const
{
    SqliteConnection& connection = context.connection();
    // The attachment paths, tags, bookkeeping and result all depend on these ids, so they are read
    // before any row is deleted.
    const QStringList dialogIds = LocalDeletePurgeRepository::dialogIdsForConversation(connection, conversationId);
    const AttachmentPathsByDialogId paths =
        LocalDeletePurgeRepository::attachmentPathsForDialogIds(connection, dialogIds);
    const QStringList tagIds = LocalDeletePurgeRepository::tagIdsForDialogIds(connection, dialogIds);

    scheduleCleanup(context, paths);
    // Is given only the task's id, not the prompt ids, and so runs while the prompt rows can still
    // be found through their task.
    SearchRepository::removeConversationDialogsFromIndex(context, conversationId);
    SyncBookkeepingPurgeRepository::deleteForEntity(context, SyncEntityType::conversation, conversationId);
    SyncBookkeepingPurgeRepository::deleteForkJobsForConversations(context, {conversationId});
    SyncBookkeepingPurgeRepository::deleteForEntities(context, SyncEntityType::dialog, dialogIds);
    // Children go before their parent, so at no step does a prompt row point to a deleted task.
    LocalDeletePurgeRepository::deleteDialogsForConversations(context, {conversationId});
    // No summary refresh is needed here, unlike in the single-prompt purge, because the task goes
    // too.
    LocalDeletePurgeRepository::deleteConversation(context, conversationId);
    LocalDeletePurgeRepository::pruneOrphanedTags(context, tagIds);

    LocalDeletePurgeResult result{paths, {{SyncEntityType::conversation, conversationId}}};
    // For a task c1 with prompts d1 and d2 the result names conversation c1, then dialogs d1 and
    // d2: three references. A task without prompts is named alone.
    appendSyncEntityReferences(result.purgedEntities, SyncEntityType::dialog, dialogIds);
    return result;
}

LocalDeletePurgeResult
LocalDeletePurgeService::purgeConfirmedProjectSubtreeInCurrentTransaction(WriteContext& context,
                                                                          const QString& projectId) const
{
    SqliteConnection& connection = context.connection();
    // Ids are resolved from the top down, project to tasks to prompts, before anything is deleted.
    // A project without tasks gives an empty list, and the index loop below then does nothing.
    const QStringList conversationIds = LocalDeletePurgeRepository::conversationIdsForProject(connection, projectId);
    const QStringList dialogIds = LocalDeletePurgeRepository::dialogIdsForConversations(connection, conversationIds);
    const AttachmentPathsByDialogId paths =
        LocalDeletePurgeRepository::attachmentPathsForDialogIds(connection, dialogIds);
    const QStringList tagIds = LocalDeletePurgeRepository::tagIdsForDialogIds(connection, dialogIds);

    scheduleCleanup(context, paths);
    for (const QString& conversationId : conversationIds) {
        SearchRepository::removeConversationDialogsFromIndex(context, conversationId);
    }
    SyncBookkeepingPurgeRepository::deleteForEntity(context, SyncEntityType::project, projectId);
    SyncBookkeepingPurgeRepository::deleteForEntities(context, SyncEntityType::conversation, conversationIds);
    SyncBookkeepingPurgeRepository::deleteForkJobsForConversations(context, conversationIds);
    SyncBookkeepingPurgeRepository::deleteForEntities(context, SyncEntityType::dialog, dialogIds);
    LocalDeletePurgeRepository::deleteDialogsForConversations(context, conversationIds);
    // Works from the project's id rather than the task ids gathered above; the prompts are already
    // gone by now.
    LocalDeletePurgeRepository::deleteConversationsAndProject(context, projectId);
    LocalDeletePurgeRepository::pruneOrphanedTags(context, tagIds);

    LocalDeletePurgeResult result{paths, {{SyncEntityType::project, projectId}}};
    // The order of the two appends sets the order of the result. A project with two tasks and
    // three prompts in all gives 1 + 2 + 3 = 6 references.
    appendSyncEntityReferences(result.purgedEntities, SyncEntityType::conversation, conversationIds);
    appendSyncEntityReferences(result.purgedEntities, SyncEntityType::dialog, dialogIds);
    return result;
}

LocalDeletePurgeResult
LocalDeletePurgeService::scheduleAllAttachmentCleanupInCurrentTransaction(WriteContext& context) const
{
    // Read before the caller deletes the rows; the jobs then keep the paths when the rows are
    // gone.
    const AttachmentPathsByDialogId paths = LocalDeletePurgeRepository::allAttachmentPaths(context.connection());
    scheduleCleanup(context, paths);
    return {paths, {}};
}

QCoro::Task<void> LocalDeletePurgeService::cleanupAttachmentFiles()
{
    return cleanup_->runCleanup();
}

QCoro::Task<void> LocalDeletePurgeService::cleanupPendingAttachmentFiles()
{
    return cleanup_->runCleanup();
}

void LocalDeletePurgeService::resumePendingAttachmentCleanupAtStartup()
{
    cleanup_->resumeAtStartup();
}

QCoro::Task<void> LocalDeletePurgeService::waitForBackgroundCleanup()
{
    return cleanup_->waitUntilIdle();
}

QCoro::Task<void> LocalDeletePurgeService::runPurgeThenCleanup(std::function<void(WriteContext&)> purge)
{
    // The queue, not the service, is used after the wait.
    const std::shared_ptr<AttachmentCleanupQueue> queue = cleanup_;
    QCoro::Task<void> write = database_.write<void>(std::move(purge));
    // An exception from the write leaves through this co_await, so the cleanup below is not
    // started and the caller gets the error.
    co_await std::move(write);
    // Takes no list of jobs, so it is not limited to those of this purge; the caller's task lasts
    // until this run has ended.
    QCoro::Task<void> cleanup = queue->runCleanup();
    co_await std::move(cleanup);
}

void LocalDeletePurgeService::scheduleCleanup(WriteContext& context, const AttachmentPathsByDialogId& paths) const
{
    // Allowed in a const method because only the pointer is const here, not the queue it points
    // to; the const purge forms depend on that.
    cleanup_->scheduleInCurrentTransaction(context, paths);
}

} // namespace quillory
