/*
 * Looks up, writes and removes delete barriers, which are keyed by account, entity type and entity
 * id and also name their deletion root. The coroutine forms run the synchronous form of the same
 * name inside a database read. The writing methods work on the caller's WriteContext, so their
 * rows and the noted table change belong to the caller's transaction. The root's type and id are
 * stored in every barrier of a batch, which lets one condition list or delete the whole group.
 */
#include "infrastructure/repositories/sync/acknowledged_delete_barrier_repository.h"

#include "infrastructure/database/app_database.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/write_context.h"

#include <algorithm>

namespace quillory {
namespace {

// The values must be bound in this order: account, root type, root id. Listing and both deletes
// share it.
const QString kRootCondition =
    QStringLiteral("account_id = ? AND deletion_root_entity_type = ? AND deletion_root_entity_id = ?");

} // namespace

AcknowledgedDeleteBarrierRepository::AcknowledgedDeleteBarrierRepository(AppDatabase& database)
    : database_(database)
{
}

std::optional<AcknowledgedDeleteBarrier>
AcknowledgedDeleteBarrierRepository::getForEntity(SqliteConnection& connection, const QString& accountId,
                                                  const QString& entityId, SyncEntityType entityType) const
{
    // The key takes the entity type before the id, the reverse of the parameter order. The type is
    // looked up by its enum name.
    return TableOperations<AcknowledgedDeleteBarriersTable>(connection)
        .selectByKey({accountId, enumName(entityType), entityId});
}

QCoro::Task<std::optional<AcknowledgedDeleteBarrier>>
AcknowledgedDeleteBarrierRepository::getForEntity(QString accountId, QString entityId, SyncEntityType entityType) const
{
    // The strings are copied into the job because this function's parameters end when it returns
    // the task. The captured this means the repository must outlive the job.
    return database_.read<std::optional<AcknowledgedDeleteBarrier>>(
        [=, this](SqliteConnection& connection) { return getForEntity(connection, accountId, entityId, entityType); });
}

std::vector<AcknowledgedDeleteBarrier>
AcknowledgedDeleteBarrierRepository::listForDeletionRoot(SqliteConnection& connection, const QString& accountId,
                                                         const QString& deletionRootEntityId,
                                                         SyncEntityType deletionRootEntityType) const
{
    return TableOperations<AcknowledgedDeleteBarriersTable>(connection)
        .select(kRootCondition, {accountId, enumName(deletionRootEntityType), deletionRootEntityId});
}

QCoro::Task<std::vector<AcknowledgedDeleteBarrier>>
AcknowledgedDeleteBarrierRepository::listForDeletionRoot(QString accountId, QString deletionRootEntityId,
                                                         SyncEntityType deletionRootEntityType) const
{
    return database_.read<std::vector<AcknowledgedDeleteBarrier>>([=, this](SqliteConnection& connection) {
        return listForDeletionRoot(connection, accountId, deletionRootEntityId, deletionRootEntityType);
    });
}

void AcknowledgedDeleteBarrierRepository::replaceForAcknowledgedDeleteInCurrentTransaction(
    WriteContext& context, const QString& accountId, qint64 acknowledgedAt, const QString& deletionRootEntityId,
    SyncEntityType deletionRootEntityType, const std::vector<SyncEntityReference>& lineageEntities,
    std::optional<qint64> resolvedRootRowVersion) const
{
    // The root goes in first, so it gets a barrier even when the lineage is empty. Repeats are
    // skipped, including the root listed again: root A with lineage B, A, B gives A, B.
    std::vector<SyncEntityReference> members{{deletionRootEntityType, deletionRootEntityId}};
    for (const SyncEntityReference& entity : lineageEntities) {
        if (std::find(members.begin(), members.end(), entity) == members.end()) {
            members.push_back(entity);
        }
    }
    TableOperations<AcknowledgedDeleteBarriersTable> barriers(context.connection());
    for (const SyncEntityReference& member : members) {
        // The row version and the acknowledgement time describe the root's delete, so each member
        // carries the same values. Replacing on insert leaves one barrier per account and entity,
        // now pointing to this root.
        barriers.insert({.accountId = accountId,
                         .entityType = member.entityType,
                         .entityId = member.entityId,
                         .deletionRootEntityType = deletionRootEntityType,
                         .deletionRootEntityId = deletionRootEntityId,
                         .resolvedRootRowVersion = Value<qint64>(resolvedRootRowVersion),
                         .acknowledgedAt = acknowledgedAt},
                        InsertMode::insertOrReplace);
    }
    // One note covers the batch. It needs no condition because the list holds at least the root,
    // so a row has been written.
    context.noteChange(AcknowledgedDeleteBarriersTable::spec().sqlName(), TableChangeKind::insert);
}

int AcknowledgedDeleteBarrierRepository::deleteForDeletionRootInCurrentTransaction(
    WriteContext& context, const QString& accountId, const QString& deletionRootEntityId,
    SyncEntityType deletionRootEntityType) const
{
    const int deleted =
        TableOperations<AcknowledgedDeleteBarriersTable>(context.connection())
            .deleteWhere(kRootCondition, {accountId, enumName(deletionRootEntityType), deletionRootEntityId});
    // Deleting nothing is a normal outcome, answered with 0, and then no table change is noted.
    if (deleted > 0) {
        context.noteChange(AcknowledgedDeleteBarriersTable::spec().sqlName(), TableChangeKind::deleted);
    }
    return deleted;
}

int AcknowledgedDeleteBarrierRepository::deleteTargetInCurrentTransaction(
    WriteContext& context, const QString& accountId, const QString& deletionRootEntityId,
    SyncEntityType deletionRootEntityType, const QString& entityId, SyncEntityType entityType) const
{
    // The two added conditions come after the root's three, so their values are bound last.
    // Keeping the root in the condition matters: if the entity's barrier has since been replaced
    // under another root, it matches nothing here and stays.
    const int deleted = TableOperations<AcknowledgedDeleteBarriersTable>(context.connection())
                            .deleteWhere(kRootCondition + QStringLiteral(" AND entity_type = ? AND entity_id = ?"),
                                         {accountId, enumName(deletionRootEntityType), deletionRootEntityId,
                                          enumName(entityType), entityId});
    if (deleted > 0) {
        context.noteChange(AcknowledgedDeleteBarriersTable::spec().sqlName(), TableChangeKind::deleted);
    }
    return deleted;
}

} // namespace quillory
