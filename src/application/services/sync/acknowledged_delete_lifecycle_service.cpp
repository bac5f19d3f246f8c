/*
 * Takes a confirmed delete through two separate calls that are linked by the barrier rows in the
 * database. Acknowledging collects the lineage from the current tables, clears the local sync work
 * of each entity in it, then settles the root's metadata and replaces its barrier. Finalizing
 * starts from the barrier rows instead, hands the ids they name to the purge service, purges the
 * root after them and deletes the barrier last.
 */
#include "application/services/sync/acknowledged_delete_lifecycle_service.h"

#include "application/services/sync/local_delete_purge_service.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/sync/local_delete_purge_repository.h"

#include <QSet>

namespace quillory {
namespace {

// Each public method calls this first. The default branches in rowExists() and in finalizing treat
// every remaining type as a dialog, which holds only because of this check.
void requireSupportedRoot(SyncEntityType rootEntityType)
{
    switch (rootEntityType) {
    case SyncEntityType::project:
    case SyncEntityType::conversation:
    case SyncEntityType::dialog:
        return;
    default:
        throw ArgumentError(AcknowledgedDeleteLifecycleService::unsupportedRootMessage + QStringLiteral(" (") +
                            enumName(rootEntityType) + QStringLiteral(")"));
    }
}

// A plain look-up by key: archived rows and rows already hidden as pending delete exist too.
bool rowExists(SqliteConnection& connection, SyncEntityType entityType, const QString& entityId)
{
    QString sql;
    switch (entityType) {
    case SyncEntityType::project:
        sql = QStringLiteral("SELECT 1 FROM projects WHERE id = ? LIMIT 1;");
        break;
    case SyncEntityType::conversation:
        sql = QStringLiteral("SELECT 1 FROM conversations WHERE id = ? LIMIT 1;");
        break;
    default:
        sql = QStringLiteral("SELECT 1 FROM dialogs WHERE id = ? LIMIT 1;");
        break;
    }
    // The query yields a value just when a row matched, so the presence of a value is the answer.
    return connection.queryScalar(sql, {entityId}).has_value();
}

// The distinct ids of the barrier rows of one type, in the order first met, without the root.
QStringList barrierTargetIds(const std::vector<AcknowledgedDeleteBarrier>& barriers, SyncEntityType entityType,
                             const SyncEntityReference& root)
{
    // The list keeps the order and the set finds repeats. Rows for dialog A, conversation C,
    // dialog B and dialog A again, asked for dialogs, give A and B.
    QStringList ids;
    QSet<QString> seen;
    for (const AcknowledgedDeleteBarrier& barrier : barriers) {
        if (barrier.entityType != entityType) {
            continue;
        }
        // Finalizing purges the root in a step of its own, so keeping it here would purge it
        // twice. Type and id are both compared, so a conversation that shares its id with a
        // project root stays in the list.
        if (root.entityType == entityType && root.entityId == barrier.entityId) {
            continue;
        }
        if (!seen.contains(barrier.entityId)) {
            seen.insert(barrier.entityId);
            ids << barrier.entityId;
        }
    }
    return ids;
}

} // namespace

AcknowledgedDeleteLifecycleService::AcknowledgedDeleteLifecycleService(AppDatabase& database, const Clock& clock,
                                                                       LocalDeletePurgeService& purge)
    : purge_(purge)
    , outbox_(database, clock)
    , conflicts_(database, clock)
    , metadata_(database, clock)
    , barriers_(database)
{
}

std::vector<SyncEntityReference> AcknowledgedDeleteLifecycleService::currentLineageInCurrentTransaction(
    SqliteConnection& connection, const QString& rootEntityId, SyncEntityType rootEntityType) const
{
    requireSupportedRoot(rootEntityType);
    std::vector<SyncEntityReference> lineage;
    // An existing root has to be the first entry: acknowledging looks at the front of the list to
    // learn whether the row was there.
    if (rowExists(connection, rootEntityType, rootEntityId)) {
        lineage.push_back({rootEntityType, rootEntityId});
    }
    // A dialog root matches neither branch, so its lineage is the dialog alone, or empty when its
    // row is gone.
    if (rootEntityType == SyncEntityType::project) {
        const QStringList conversationIds =
            LocalDeletePurgeRepository::conversationIdsForProject(connection, rootEntityId);
        appendSyncEntityReferences(lineage, SyncEntityType::conversation, conversationIds);
        // Dialogs are found through their conversations, so a project without conversations needs
        // no second query.
        if (!conversationIds.isEmpty()) {
            appendSyncEntityReferences(
                lineage, SyncEntityType::dialog,
                LocalDeletePurgeRepository::dialogIdsForConversations(connection, conversationIds));
        }
    } else if (rootEntityType == SyncEntityType::conversation) {
        appendSyncEntityReferences(lineage, SyncEntityType::dialog,
                                   LocalDeletePurgeRepository::dialogIdsForConversation(connection, rootEntityId));
    }
    return lineage;
}

std::vector<SyncEntityReference> AcknowledgedDeleteLifecycleService::acknowledgeRootInCurrentTransaction(
    WriteContext& context, const QString& accountId, qint64 acknowledgedAt, const QString& rootEntityId,
    SyncEntityType rootEntityType, std::optional<qint64> resolvedRootRowVersion) const
{
    requireSupportedRoot(rootEntityType);
    SqliteConnection& connection = context.connection();
    const SyncEntityReference root{rootEntityType, rootEntityId};
    const std::vector<SyncEntityReference> lineage =
        currentLineageInCurrentTransaction(connection, rootEntityId, rootEntityType);
    // Testing for an empty list would not be enough: a project whose row is gone but which still
    // has two conversations gives a lineage that starts with a conversation.
    const bool rootExists = !lineage.empty() && lineage.front() == root;

    for (const SyncEntityReference& entity : lineage) {
        // This rewrites the root's metadata as well, so it has to run before the block below,
        // which gives that metadata its final state.
        discardSupersededLocalWork(context, entity);
    }

    if (rootExists) {
        // The root stays hidden until its tombstone arrives; nothing of it is left to push.
        const std::optional<EntitySyncMeta> stored = metadata_.getByEntity(connection, rootEntityType, rootEntityId);
        // Stored metadata keeps its own account, and the caller's account is used only when there
        // is none. For the version the caller's value wins: resolved 12 over stored 9 gives 12, no
        // resolved value gives 9, and neither leaves it unset.
        const std::optional<QString> metaAccount = stored ? stored->accountId : std::optional<QString>(accountId);
        const std::optional<qint64> rowVersion =
            resolvedRootRowVersion ? resolvedRootRowVersion
                                   : (stored ? stored->lastKnownServerRowVersion : std::optional<qint64>());
        metadata_.upsertMetadata(context, rootEntityType, rootEntityId, metaAccount, rowVersion, false, true);
    } else {
        // With no row left to hide, metadata still kept for the root has no use.
        metadata_.deleteForEntity(context, rootEntityType, rootEntityId);
    }

    // Written whether or not the root's row exists, because an older snapshot could bring back a
    // root that is already gone here.
    barriers_.replaceForAcknowledgedDeleteInCurrentTransaction(context, accountId, acknowledgedAt, rootEntityId,
                                                               rootEntityType, {}, resolvedRootRowVersion);
    return lineage;
}

LocalDeletePurgeResult AcknowledgedDeleteLifecycleService::finalizeRootInCurrentTransaction(
    WriteContext& context, const QString& accountId, const QString& rootEntityId, SyncEntityType rootEntityType) const
{
    requireSupportedRoot(rootEntityType);
    const SyncEntityReference root{rootEntityType, rootEntityId};
    // The list is read in full before the first purge, so nothing the purges remove can change
    // what the loops below visit.
    const std::vector<AcknowledgedDeleteBarrier> barriers =
        barriers_.listForDeletionRoot(context.connection(), accountId, rootEntityId, rootEntityType);

    LocalDeletePurgeResult result = LocalDeletePurgeResult::empty();
    // An entity named by a barrier row need not hang under the root any more, so the subtree purge
    // at the end may not reach it.
    for (const QString& dialogId : barrierTargetIds(barriers, SyncEntityType::dialog, root)) {
        result = result.merge(purge_.purgeConfirmedDialogInCurrentTransaction(context, dialogId));
    }
    // A conversation's subtree can include dialogs purged just above, so the purge calls can be
    // asked for rows that are already gone.
    for (const QString& conversationId : barrierTargetIds(barriers, SyncEntityType::conversation, root)) {
        result = result.merge(purge_.purgeConfirmedConversationSubtreeInCurrentTransaction(context, conversationId));
    }
    switch (rootEntityType) {
    case SyncEntityType::project:
        result = result.merge(purge_.purgeConfirmedProjectSubtreeInCurrentTransaction(context, rootEntityId));
        break;
    case SyncEntityType::conversation:
        result = result.merge(purge_.purgeConfirmedConversationSubtreeInCurrentTransaction(context, rootEntityId));
        break;
    default:
        result = result.merge(purge_.purgeConfirmedDialogInCurrentTransaction(context, rootEntityId));
        break;
    }
    // The barrier goes in the same transaction as the purges, so a rollback brings back the rows
    // and the barrier together.
    barriers_.deleteForDeletionRootInCurrentTransaction(context, accountId, rootEntityId, rootEntityType);
    return result;
}

void AcknowledgedDeleteLifecycleService::discardSupersededLocalWork(WriteContext& context,
                                                                    const SyncEntityReference& entity) const
{
    outbox_.deleteMutationsForEntityInCurrentTransaction(context, entity.entityType, entity.entityId);
    conflicts_.deleteForEntityInCurrentTransaction(context, entity.entityType, entity.entityId);
    // Only existing metadata is rewritten, with its account and server version carried over. An
    // entity without metadata gets none.
    const std::optional<EntitySyncMeta> stored =
        metadata_.getByEntity(context.connection(), entity.entityType, entity.entityId);
    if (stored) {
        metadata_.upsertMetadata(context, entity.entityType, entity.entityId, stored->accountId,
                                 stored->lastKnownServerRowVersion);
    }
}

} // namespace quillory
