#pragma once

#include "application/services/sync/acknowledged_delete_lifecycle_service.h"
#include "core/utils/clock.h"
#include "infrastructure/network/sync/sync_push_mutation_request.h"
#include "infrastructure/network/sync/sync_push_mutation_result.h"
#include "infrastructure/repositories/sync/conflict_staging_repository.h"
#include "infrastructure/repositories/sync/entity_sync_meta_repository.h"
#include "infrastructure/repositories/sync/pending_mutation_repository.h"

#include <optional>
#include <vector>

namespace quillory {

class AppDatabase;
class WriteContext;

// Writes what the server answered for one pushed mutation into the outbox and the entity's sync
// metadata. Each operation runs inside the caller's transaction; the metadata is read before any
// change and written last, under the metadata's account, else the mutation's, else the given one.
class SyncPushBookkeeping {
public:
    static inline const QString staleRowVersionCode = QStringLiteral("stale_row_version");

    SyncPushBookkeeping(AppDatabase& database, const Clock& clock, AcknowledgedDeleteLifecycleService& lifecycle);

    // Accepted: the dependents take the resolved row version (or fail without one) and the row
    // goes. A delete of a project, task or prompt is acknowledged with its whole lineage instead of
    // having its metadata written here.
    void markSuccess(WriteContext& context, const PendingMutation& mutation, const QString& accountId,
                     std::optional<qint64> resolvedRowVersion) const;
    // A stale write settled by taking the server's version: the row goes as if accepted at that
    // row version (its dependents are rebased on it), the metadata learns the version and loses
    // its conflict code; with nothing else pending, the entity is deleted exactly when the
    // server's version is.
    void completeWithRemoteVersion(WriteContext& context, const PendingMutation& mutation, const QString& accountId,
                                   qint64 remoteRowVersion, bool remoteDeleted) const;
    // Drops every outbox row of the mutation's entity (any status) and marks it clean at its known
    // row version: a stale local delete that lost to the server's version.
    void discardEntityWork(WriteContext& context, const PendingMutation& mutation, const QString& accountId) const;
    void scheduleRetry(WriteContext& context, const PendingMutation& mutation, const QString& accountId,
                       const std::optional<QString>& errorCode, const std::optional<QString>& errorMessage,
                       qint64 retryAfterAt) const;
    // The row and every row blocked behind it fail.
    void markPermanentFailure(WriteContext& context, const PendingMutation& mutation, const QString& accountId,
                              const std::optional<QString>& errorCode,
                              const std::optional<QString>& errorMessage) const;
    // Back to queued with the error, for each row still held by this claim.
    void releaseClaims(WriteContext& context, const std::vector<PendingMutation>& claimed, const QString& errorCode,
                       const QString& errorMessage, qint64 now) const;
    // A stale write the push could not settle: the row fails and a conflict is staged for the user
    // under one id per entity ("stale-write:<type>:<id>").
    void stageStaleWriteConflict(WriteContext& context, const PendingMutation& mutation,
                                 const SyncPushMutationRequest& request, const SyncPushMutationResult& result) const;

    static QString staleWriteConflictId(SyncEntityType entityType, const QString& entityId);

private:
    // Completes the row with `completedRowVersion` and writes the metadata from what remains
    // pending of the entity.
    void complete(WriteContext& context, const PendingMutation& mutation, const std::optional<EntitySyncMeta>& stored,
                  const QString& accountId, std::optional<qint64> completedRowVersion,
                  std::optional<qint64> knownRowVersion, bool deletedWhenNothingRemains,
                  const std::optional<QString>& conflictCode) const;
    // The metadata of a mutation that stays in the outbox: dirty, the row version kept.
    void markStillPending(WriteContext& context, const PendingMutation& mutation,
                          const std::optional<EntitySyncMeta>& stored, const QString& accountId,
                          const std::optional<QString>& conflictCode) const;

    const Clock& clock_;
    AcknowledgedDeleteLifecycleService& lifecycle_;
    PendingMutationRepository outbox_;
    EntitySyncMetaRepository metadata_;
    ConflictStagingRepository conflicts_;
};

} // namespace quillory
