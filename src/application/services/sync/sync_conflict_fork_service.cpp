/*
 * Copies a conflicted task with its prompts into a new task, queues creates for the copy, then
 * drops the original's pending work. The fork first resolves the task id, then finds or makes the
 * job for that conflict, and returns early if the job already names a copy. Otherwise it inserts
 * the task row, then each prompt with its versions, tags and attachments, then cleans up by scope
 * and completes the job. Reads and writes share the connection of the caller's write context, so
 * the order of steps inside the fork matters.
 */
#include "application/services/sync/sync_conflict_fork_service.h"

#include "application/services/conversation_upkeep/conversation_summary_upkeep.h"
#include "application/services/sync/conflict_source_device_name.h"
#include "application/services/sync/sync_entity_create_fields.h"
#include "core/quillory_error.h"
#include "core/utils/text_normalizer.h"
#include "domain/records/conversations_table.h"
#include "domain/records/dialogs_table.h"
#include "domain/records/projects_table.h"
#include "infrastructure/database/app_schema.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/project_repository.h"
#include "infrastructure/repositories/search_repository.h"
#include "infrastructure/repositories/sync/conflict_fork_copy_repository.h"
#include "infrastructure/repositories/sync/local_delete_purge_repository.h"

namespace quillory {
namespace {

const QString kUntitledConversation = QStringLiteral("Untitled conversation");

// The title the server gets for a copy: the local row keeps the original's title as stored.
QString syncTitle(const Conversation& original)
{
    // An absent title counts as empty, and so does one made of spaces. A stored "  Plan " is sent
    // as "Plan", while a blank title moves on to the derived title and at last to the fixed text,
    // so the server never gets a blank title for a copy.
    const QString title = TextNormalizer::trim(original.title.value_or(QString()));
    if (!title.isEmpty()) {
        return title;
    }
    if (TextNormalizer::hasMeaningfulText(original.derivedTitle)) {
        return TextNormalizer::trim(original.derivedTitle);
    }
    return kUntitledConversation;
}

// A copy never lands in a project that is archived or gone here: it would be invisible.
QString safeForkProjectId(SqliteConnection& connection, const QString& projectId)
{
    // The default project is accepted without a lookup, so it is also the one result that needs no
    // existing, unarchived row to be found.
    if (projectId == AppSchema::defaultProjectId) {
        return projectId;
    }
    const std::optional<Project> project = ProjectRepository::getById(connection, projectId);
    if (project && !project->archivedAt) {
        return projectId;
    }
    return AppSchema::defaultProjectId;
}

// Inserts one row and reports the insert under the table's SQL name. Keeping both in one helper
// means that no copied task or prompt row is written without its change being noted.
template <typename Table> void insertRow(WriteContext& context, const typename Table::Row& row)
{
    TableOperations<Table>(context.connection()).insertRow(row);
    context.noteChange(Table::spec().sqlName(), TableChangeKind::insert);
}

} // namespace

SyncConflictForkService::SyncConflictForkService(AppDatabase& database, IdGenerator& ids, const Clock& clock)
    : ids_(ids)
    , clock_(clock)
    , jobs_(database, clock)
    , outbox_(database, clock)
    , metadata_(database, clock)
    , recorder_(database, ids, clock)
{
}

std::optional<QString> SyncConflictForkService::forkConflictedEntityInCurrentTransaction(WriteContext& context,
                                                                                         const Request& request) const
{
    SqliteConnection& connection = context.connection();
    const std::optional<QString> originalId =
        conversationIdOfEntity(connection, request.entityType, request.entityId, request.fallbackConversationId);
    // Nothing has been written yet at this point, so an entity with no known task leaves no fork
    // job behind.
    if (!originalId) {
        return std::nullopt;
    }
    // The key is built from the resolved task id and not from the request's fallback, so a prompt
    // whose row still exists is keyed by the task it belongs to locally.
    const QString dedupeKey =
        buildDedupeKey(request.accountId, request.conflictKind, request.entityId, request.entityType, *originalId,
                       request.remoteCommitId, request.remoteRowVersion, request.sourceDeviceId);
    const std::optional<QString> deviceName = normalizeConflictSourceDeviceName(request.sourceDeviceName);
    const ConflictForkJob job = jobs_.ensurePendingJob(context, {.dedupeKey = dedupeKey,
                                                                 .accountId = request.accountId,
                                                                 .originalConversationId = *originalId,
                                                                 .sourceDeviceId = request.sourceDeviceId,
                                                                 .sourceDeviceName = deviceName,
                                                                 .conflictKind = request.conflictKind,
                                                                 .remoteRowVersion = request.remoteRowVersion,
                                                                 .remoteCommitId = request.remoteCommitId});
    // A job that already names its copy ends the fork here. Neither the copying nor the cleanup
    // below runs a second time for the same key.
    if (job.forkedConversationId) {
        return job.forkedConversationId;
    }
    const std::optional<Conversation> original = ConversationRepository::getById(connection, *originalId);
    if (!original) {
        // The pending job stays: the same conflict met again tries once more.
        return std::nullopt;
    }
    const std::vector<Dialog> dialogs = DialogRepository::listDialogsForConversation(connection, *originalId);
    // Prompts that are waiting to be deleted are not carried into the copy, since the copy has to
    // show the task as the local user left it.
    const QSet<QString> leavingDialogIds =
        ConflictForkCopyRepository::pendingDeleteDialogIdsForConversation(connection, *originalId);

    const qint64 now = clock_.nowMs();
    // The whole row is taken over first, so each field not reassigned below keeps the original's
    // value, including the title as stored, the status and the timestamps. A new column is
    // therefore copied too unless it is reset here.
    Conversation copy = *original;
    copy.id = ids_.newId();
    copy.projectId = safeForkProjectId(connection, original->projectId);
    // The first conflict of a task makes the task's own id the pack id, and later copies inherit
    // it. If A is forked into B, B gets group A and origin A; if B is then forked into C, C gets
    // group A but origin B.
    const QString packId = original->conflictGroupId.value_or(original->id);
    // One pinned member is enough to pin the new copy. The original's own flag is tested as well,
    // so the result does not depend on the pack query finding the original.
    copy.pinned = ConflictForkCopyRepository::packHasPinnedMember(connection, packId) || original->pinned;
    copy.conflictGroupId = packId;
    copy.conflictOriginConversationId = original->id;
    copy.conflictSourceDeviceId = request.sourceDeviceId;
    copy.conflictSourceDeviceName = deviceName;
    copy.conflictCreatedAt = now;
    copy.conflictReason = request.conflictReason;
    insertRow<ConversationsTable>(context, copy);
    // The id of this create is kept because each prompt's create below names it as a dependency: a
    // prompt refers to a task that the server must know first. The fields carry the copy's
    // project, which may be the default one instead of the original's.
    const QString conversationCreateId =
        recorder_.recordMutation(context, {.entityType = SyncEntityType::conversation,
                                           .entityId = copy.id,
                                           .operation = PendingMutationOperation::create,
                                           .changedFields = SyncEntityCreateFields::conversation(
                                               copy, syncTitle(*original), copy.projectId.toStdString(), true),
                                           .accountId = request.accountId,
                                           .deviceId = request.sourceDeviceId});

    QStringList originalDialogIds;
    for (const Dialog& dialog : dialogs) {
        // The id is noted before the skip below, so a subtree cleanup also discards the pending
        // delete of a prompt that was left out of the copy.
        originalDialogIds << dialog.id;
        if (leavingDialogIds.contains(dialog.id)) {
            continue;
        }
        // The prompt keeps its text, status and order but gets a new id and the copy's task id.
        // Its row is inserted before the versions, tags and attachments that are attached to that
        // new id.
        Dialog copiedDialog = dialog;
        copiedDialog.id = ids_.newId();
        copiedDialog.conversationId = copy.id;
        insertRow<DialogsTable>(context, copiedDialog);
        ConflictForkCopyRepository::copyDialogVersions(context, dialog.id, copiedDialog.id, ids_);
        ConflictForkCopyRepository::copyDialogTags(context, dialog.id, copiedDialog.id);
        ConflictForkCopyRepository::copyAttachments(context, dialog.id, copiedDialog.id, ids_);
        recorder_.recordMutation(context, {.entityType = SyncEntityType::dialog,
                                           .entityId = copiedDialog.id,
                                           .operation = PendingMutationOperation::create,
                                           .changedFields = SyncEntityCreateFields::dialog(copiedDialog),
                                           .accountId = request.accountId,
                                           .deviceId = request.sourceDeviceId,
                                           .dependencyMutationId = conversationCreateId});
        // Indexing comes after the prompt's row and its attached data are in place, and it uses
        // the new id, so the original's index entry is not the one refreshed.
        SearchRepository::syncDialogIndex(context, copiedDialog.id);
    }
    // Runs once after the loop, when the copy has its final set of prompts. That set can be
    // smaller than the original's, so the summary values taken over with the row may not fit it.
    ConversationSummaryUpkeep::refreshForConversation(context, copy.id);

    std::optional<QString> conflictedDialogId;
    // Stays empty for a task conflict, which is why a dialogOnly scope on such a request ends in
    // the exception thrown by the cleanup.
    if (request.entityType == SyncEntityType::dialog) {
        conflictedDialogId = request.entityId;
    }
    // Cleanup has to follow the copying. It works by the original's ids, so the creates just
    // queued under the copy's new ids are not touched.
    cleanupOriginalPendingWorkInCurrentTransaction(context, request.accountId, request.cleanupScope, conflictedDialogId,
                                                   *originalId, originalDialogIds);
    // Completed last, so that the job names a copy only once the copy and the cleanup are both
    // done.
    jobs_.markCompleted(context, dedupeKey, copy.id);
    return copy.id;
}

void SyncConflictForkService::cleanupOriginalPendingWorkInCurrentTransaction(
    WriteContext& context, const QString& accountId, SyncConflictForkCleanupScope scope,
    const std::optional<QString>& conflictedDialogId, const QString& conversationId, const QStringList& dialogIds) const
{
    switch (scope) {
    case SyncConflictForkCleanupScope::dialogOnly:
        if (!conflictedDialogId) {
            throw ArgumentError(QStringLiteral("dialogOnly cleanup requires a conflicted dialog id."));
        }
        cleanupDialogPendingWork(context, accountId, *conflictedDialogId);
        return;
    case SyncConflictForkCleanupScope::conversationOnly:
        cleanupConversationPendingWork(context, accountId, conversationId);
        return;
    case SyncConflictForkCleanupScope::conversationSubtree:
        // The task and each listed prompt are cleaned one by one; prompts that the caller does not
        // pass in dialogIds keep their pending work.
        cleanupConversationPendingWork(context, accountId, conversationId);
        for (const QString& dialogId : dialogIds) {
            cleanupDialogPendingWork(context, accountId, dialogId);
        }
        return;
    }
}

QStringList SyncConflictForkService::localDialogIdsForConversation(SqliteConnection& connection,
                                                                   const QString& conversationId)
{
    return LocalDeletePurgeRepository::dialogIdsForConversation(connection, conversationId);
}

QString SyncConflictForkService::buildDedupeKey(const QString& accountId, const QString& conflictKind,
                                                const QString& entityId, SyncEntityType entityType,
                                                const QString& originalConversationId,
                                                std::optional<qint64> remoteCommitId, qint64 remoteRowVersion,
                                                const QString& sourceDeviceId)
{
    // Any part that differs makes a separate conflict and so a separate copy. Row version 7
    // without a commit gives "row-7:commit-0" before the kind, and version 8 of the same entity
    // gives a new key. Jobs are found again by this text, so a changed order or format would no
    // longer match those already stored.
    return QStringList{accountId,
                       originalConversationId,
                       enumName(entityType),
                       entityId,
                       sourceDeviceId,
                       QStringLiteral("row-") + QString::number(remoteRowVersion),
                       QStringLiteral("commit-") + QString::number(remoteCommitId.value_or(0)),
                       conflictKind}
        .join(QLatin1Char(':'));
}

std::optional<QString> SyncConflictForkService::conversationIdOfEntity(SqliteConnection& connection,
                                                                       SyncEntityType entityType,
                                                                       const QString& entityId,
                                                                       const std::optional<QString>& fallback)
{
    if (entityType == SyncEntityType::conversation) {
        return entityId;
    }
    if (entityType != SyncEntityType::dialog) {
        return std::nullopt;
    }
    // The local row wins over the fallback: if the prompt is in task c1 here and the fallback says
    // c2, the answer is c1.
    const std::optional<Dialog> dialog = DialogRepository::getById(connection, entityId);
    if (dialog) {
        return dialog->conversationId;
    }
    return fallback;
}

void SyncConflictForkService::cleanupConversationPendingWork(WriteContext& context, const QString& accountId,
                                                             const QString& conversationId) const
{
    outbox_.deleteMutationsForEntityInCurrentTransaction(context, SyncEntityType::conversation, conversationId);
    markEntityClean(context, accountId, SyncEntityType::conversation, conversationId);
}

void SyncConflictForkService::cleanupDialogPendingWork(WriteContext& context, const QString& accountId,
                                                       const QString& dialogId) const
{
    outbox_.deleteMutationsForEntityInCurrentTransaction(context, SyncEntityType::dialog, dialogId);
    markEntityClean(context, accountId, SyncEntityType::dialog, dialogId);
    // Versions have outbox rows and metadata under their own ids, so clearing the prompt alone
    // would leave their mutations queued.
    for (const QString& versionId :
         ConflictForkCopyRepository::dialogVersionIdsForDialog(context.connection(), dialogId)) {
        outbox_.deleteMutationsForEntityInCurrentTransaction(context, SyncEntityType::dialogVersion, versionId);
        markEntityClean(context, accountId, SyncEntityType::dialogVersion, versionId);
    }
}

void SyncConflictForkService::markEntityClean(WriteContext& context, const QString& accountId,
                                              SyncEntityType entityType, const QString& entityId) const
{
    // The stored metadata is read first so that the upsert passes on what is already known. With
    // account a1 and version 7 stored, a call for a2 still writes a1 and 7; with nothing stored it
    // writes a2 and no version. A stored entry without an account takes the caller's account but
    // keeps its version.
    const std::optional<EntitySyncMeta> stored = metadata_.getByEntity(context.connection(), entityType, entityId);
    std::optional<QString> account = accountId;
    std::optional<qint64> rowVersion;
    if (stored) {
        account = stored->accountId ? stored->accountId : account;
        rowVersion = stored->lastKnownServerRowVersion;
    }
    metadata_.upsertMetadata(context, entityType, entityId, account, rowVersion);
}

} // namespace quillory
