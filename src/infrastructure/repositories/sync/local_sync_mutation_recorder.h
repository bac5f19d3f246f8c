#pragma once

#include "core/id_generator.h"
#include "core/utils/clock.h"
#include "infrastructure/repositories/sync/entity_sync_meta_repository.h"
#include "infrastructure/repositories/sync/local_library_operation_lock_repository.h"
#include "infrastructure/repositories/sync/local_sync_mutation_request.h"
#include "infrastructure/repositories/sync/pending_mutation_repository.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

class AppDatabase;
class WriteContext;

// Turns one local change of a synced entity into outbox state and marks the entity's sync
// metadata, inside the transaction that changes the content row, so that both commit or roll back
// together. Whether the change gets a row of its own or merges into a pending one is
// LocalSyncMutationCoalescer's decision.
//
// While the exclusive library lock is held every recording throws
// LocalLibraryWriteBlockedException ("local library writes are blocked while restore_reset is
// active.") before anything is read or written; the exception leaves the caller's transaction,
// which rolls the content change back with it.
class LocalSyncMutationRecorder {
public:
    static inline const QString missingBaseRowVersionCode = QStringLiteral("missing_base_row_version");
    static inline const QString missingBaseRowVersionMessage =
        QStringLiteral("Mutation requires a known server row version before it can be pushed.");

    // `ids` and `clock` must outlive the recorder. An id source that refuses to make ids makes
    // every recording fail (snapshot appliers only read through their repositories).
    LocalSyncMutationRecorder(AppDatabase& database, IdGenerator& ids, const Clock& clock);

    // Records the change inside the caller's transaction (as a savepoint). Answers the client
    // mutation id that now carries the change: the new row's, or that of the pending row it merged
    // into, was dropped behind, or (for a never-pushed entity deleted) the create that was removed,
    // unless the request keeps that delete: then the kept delete's.
    QString recordMutation(WriteContext& context, const LocalSyncMutationRequest& request) const;

    // The same, with the inputs in the order the content writers name them.
    QString recordMutation(WriteContext& context, const nlohmann::ordered_json& changedFields, const QString& entityId,
                           SyncEntityType entityType, PendingMutationOperation operation,
                           const Value<QString>& dependencyMutationId = {}, bool pendingDelete = false,
                           const std::optional<QString>& accountId = std::nullopt,
                           const std::optional<QString>& deviceId = std::nullopt) const;

    // For writers whose statement may match no row: records only when `changedRows` > 0, so that a
    // write that changed nothing leaves no mutation behind. Answers none when nothing was recorded.
    std::optional<QString> recordMutationIfRowsChanged(WriteContext& context, int changedRows,
                                                       const LocalSyncMutationRequest& request) const;

    // In a transaction of its own on the database worker; the recorder must outlive the task.
    QCoro::Task<QString> recordMutation(LocalSyncMutationRequest request) const;

private:
    QString recordMutationInCurrentTransaction(WriteContext& context, const LocalSyncMutationRequest& request) const;

    AppDatabase& database_;
    IdGenerator& ids_;
    PendingMutationRepository outbox_;
    EntitySyncMetaRepository metadata_;
    LocalLibraryOperationLockRepository locks_;
};

} // namespace quillory
