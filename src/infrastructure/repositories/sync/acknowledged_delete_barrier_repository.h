#pragma once

#include "domain/models/sync_entity_reference.h"
#include "domain/records/acknowledged_delete_barriers_table.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace quillory {

class AppDatabase;
class SqliteConnection;
class WriteContext;

// Deletes the server has acknowledged (table acknowledged_delete_barriers): per account and
// entity, the deletion root it belongs to. The sync engine decides when barriers are written,
// read and dropped; every operation here is one statement or one batch in its transaction.
class AcknowledgedDeleteBarrierRepository {
public:
    explicit AcknowledgedDeleteBarrierRepository(AppDatabase& database);

    std::optional<AcknowledgedDeleteBarrier> getForEntity(SqliteConnection& connection, const QString& accountId,
                                                          const QString& entityId, SyncEntityType entityType) const;
    QCoro::Task<std::optional<AcknowledgedDeleteBarrier>> getForEntity(QString accountId, QString entityId,
                                                                       SyncEntityType entityType) const;

    // Every barrier of the root under the account, in no particular order.
    std::vector<AcknowledgedDeleteBarrier> listForDeletionRoot(SqliteConnection& connection, const QString& accountId,
                                                               const QString& deletionRootEntityId,
                                                               SyncEntityType deletionRootEntityType) const;
    QCoro::Task<std::vector<AcknowledgedDeleteBarrier>>
    listForDeletionRoot(QString accountId, QString deletionRootEntityId, SyncEntityType deletionRootEntityType) const;

    // Writes one barrier for the root and for each distinct member of `lineageEntities`, replacing
    // any barrier those entities had under the account, whatever its root. Other barriers of the
    // root stay as they were.
    void replaceForAcknowledgedDeleteInCurrentTransaction(WriteContext& context, const QString& accountId,
                                                          qint64 acknowledgedAt, const QString& deletionRootEntityId,
                                                          SyncEntityType deletionRootEntityType,
                                                          const std::vector<SyncEntityReference>& lineageEntities,
                                                          std::optional<qint64> resolvedRootRowVersion) const;

    // Both answer the number of rows deleted.
    int deleteForDeletionRootInCurrentTransaction(WriteContext& context, const QString& accountId,
                                                  const QString& deletionRootEntityId,
                                                  SyncEntityType deletionRootEntityType) const;
    // Only the entity's barrier under exactly this root goes.
    int deleteTargetInCurrentTransaction(WriteContext& context, const QString& accountId,
                                         const QString& deletionRootEntityId, SyncEntityType deletionRootEntityType,
                                         const QString& entityId, SyncEntityType entityType) const;

private:
    AppDatabase& database_;
};

} // namespace quillory
