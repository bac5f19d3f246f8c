/*
 * Records a local change of an entity in the sync outbox and brings the entity's sync metadata in
 * line with it. The recordMutation overloads lead to recordMutationInCurrentTransaction, which
 * checks the library lock, reads the metadata and active rows, asks the coalescer for a
 * disposition and then queues, rewrites or deletes rows. The returned id names the row where the
 * change ended: a new one, an older one that absorbed it, a pending delete that made it moot, or a
 * create that was just removed.
 */
#include "infrastructure/repositories/sync/local_sync_mutation_recorder.h"

#include "infrastructure/database/app_database.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/sync/local_sync_mutation_coalescer.h"

#include <algorithm>

namespace quillory {
namespace {

using Disposition = LocalSyncMutationDisposition;

// Arrays and scalars are refused here because a stored payload may later be merged, and
// decodeChangedFields accepts only an object.
nlohmann::ordered_json changedFieldsObject(const nlohmann::ordered_json& changedFields)
{
    // A default-constructed json is null; it stands for a change without fields.
    if (changedFields.is_null()) {
        return nlohmann::ordered_json::object();
    }
    if (!changedFields.is_object()) {
        throw ArgumentError(QStringLiteral("The changed fields of a mutation must be a JSON object."));
    }
    return changedFields;
}

// Keys are written in insertion order, as compact text. The dump throws if a string inside is not
// valid UTF-8.
QString jsonText(const nlohmann::ordered_json& value)
{
    return QString::fromStdString(value.dump());
}

} // namespace

LocalSyncMutationRecorder::LocalSyncMutationRecorder(AppDatabase& database, IdGenerator& ids, const Clock& clock)
    : database_(database)
    , ids_(ids)
    , outbox_(database, clock)
    , metadata_(database, clock)
    , locks_(database)
{
}

// Supplies the transaction that recordMutationInCurrentTransaction relies on, so its lock check,
// its reads and its writes to outbox and metadata stay together.
QString LocalSyncMutationRecorder::recordMutation(WriteContext& context, const LocalSyncMutationRequest& request) const
{
    return context.connection().inTransaction(
        [&]() -> QString { return recordMutationInCurrentTransaction(context, request); });
}

// Leaves keepDeleteOfNeverPushedEntity at its default; a caller that needs to set it must pass a
// LocalSyncMutationRequest.
QString LocalSyncMutationRecorder::recordMutation(WriteContext& context, const nlohmann::ordered_json& changedFields,
                                                  const QString& entityId, SyncEntityType entityType,
                                                  PendingMutationOperation operation,
                                                  const Value<QString>& dependencyMutationId, bool pendingDelete,
                                                  const std::optional<QString>& accountId,
                                                  const std::optional<QString>& deviceId) const
{
    return recordMutation(context, {.entityType = entityType,
                                    .entityId = entityId,
                                    .operation = operation,
                                    .changedFields = changedFields,
                                    .accountId = accountId,
                                    .deviceId = deviceId,
                                    .dependencyMutationId = dependencyMutationId,
                                    .pendingDelete = pendingDelete});
}

std::optional<QString>
LocalSyncMutationRecorder::recordMutationIfRowsChanged(WriteContext& context, int changedRows,
                                                       const LocalSyncMutationRequest& request) const
{
    // With no changed rows the call ends before the lock check, so it returns nothing instead of
    // throwing even while a restore/reset holds the library.
    if (changedRows <= 0) {
        return std::nullopt;
    }
    return recordMutation(context, request);
}

// The request is moved into the work, so it does not depend on the caller's copy. The work also
// uses this recorder, which must outlive the task.
QCoro::Task<QString> LocalSyncMutationRecorder::recordMutation(LocalSyncMutationRequest request) const
{
    return database_.write<QString>(
        [this, request = std::move(request)](WriteContext& context) { return recordMutation(context, request); });
}

QString LocalSyncMutationRecorder::recordMutationInCurrentTransaction(WriteContext& context,
                                                                      const LocalSyncMutationRequest& request) const
{
    SqliteConnection& connection = context.connection();
    // Comes before anything is read or written, so a blocked recording leaves outbox and metadata
    // untouched.
    locks_.assertLocalMutationsAllowedInCurrentTransaction(connection);
    // Drawn on every path, so an id source that refuses ids fails every recording alike.
    const QString newId = ids_.newId();

    const std::optional<EntitySyncMeta> stored =
        metadata_.getByEntity(connection, request.entityType, request.entityId);
    const std::vector<PendingMutation> active =
        outbox_.listActiveForEntity(connection, request.entityType, request.entityId);
    const nlohmann::ordered_json changedFields = changedFieldsObject(request.changedFields);
    const QString changedFieldsJson = jsonText(changedFields);

    // Empty both when the entity has no metadata and when its metadata holds no version; the
    // coalescer treats the two alike.
    const std::optional<qint64> knownServerRowVersion =
        stored ? stored->lastKnownServerRowVersion : std::optional<qint64>();
    // The request's account wins over the stored one. This fallback serves the metadata only: a
    // queued row carries the account just as the request gave it.
    const std::optional<QString> accountId = request.accountId ? request.accountId
                                             : stored          ? stored->accountId
                                                               : std::nullopt;

    // Writes back the server version as it was read, so recording a local change never advances
    // it.
    const auto markDirty = [&](bool pendingDelete, const QString& lastQueuedMutationId,
                               const std::optional<QString>& conflictCode = std::nullopt) {
        metadata_.upsertMetadata(context, request.entityType, request.entityId, accountId, knownServerRowVersion, true,
                                 pendingDelete, lastQueuedMutationId, conflictCode);
    };
    // The row takes newId, so it can be queued only once per recording, and each path below calls
    // this at most once. It stores the request's own fields, not merged ones.
    const auto enqueue = [&](std::optional<qint64> baseRowVersion, std::optional<QString> dependency) {
        outbox_.enqueueMutationInCurrentTransaction(context, {.clientMutationId = newId,
                                                              .accountId = request.accountId,
                                                              .deviceId = request.deviceId,
                                                              .entityType = request.entityType,
                                                              .entityId = request.entityId,
                                                              .operation = request.operation,
                                                              .changedFieldsJson = changedFieldsJson,
                                                              .baseRowVersion = baseRowVersion,
                                                              .dependencyMutationId = std::move(dependency)});
    };
    // Addresses the row by its existing id, which is then also the id returned to the caller;
    // newId stays unused on these paths.
    const auto rewrite = [&](const PendingMutation& target, const nlohmann::ordered_json& fields,
                             PendingMutationOperation operation, const Value<QString>& dependency) {
        outbox_.updateMutationPayloadInCurrentTransaction(context, jsonText(fields), target.clientMutationId,
                                                          dependency, operation);
    };

    // The row has to be queued before it can be marked failed by its id. The same code goes into
    // the metadata as the conflict code.
    const auto enqueueFailedMissingBaseRowVersion = [&] {
        enqueue(std::nullopt, request.dependencyMutationId.optional());
        outbox_.markFailed(context, newId, missingBaseRowVersionCode, missingBaseRowVersionMessage);
        markDirty(request.pendingDelete, newId, missingBaseRowVersionCode);
    };

    const LocalSyncMutationDecision decision =
        LocalSyncMutationCoalescer::decide(request.operation, active, knownServerRowVersion);
    const std::optional<QString> givenDependency = request.dependencyMutationId.optional();

    switch (decision.disposition) {
    case Disposition::enqueued:
        // A create carries no base version, even if the metadata knows one. Other operations carry
        // the known version: with 7 stored, an update is queued with base version 7.
        enqueue(request.operation == PendingMutationOperation::create ? std::nullopt : knownServerRowVersion,
                givenDependency);
        markDirty(request.pendingDelete, newId);
        return newId;

    case Disposition::failedMissingBaseRowVersion:
        // One failed row per entity and operation carries every change the server cannot take
        // yet; a row per editing pause would grow the outbox without bound.
        if (const std::optional<PendingMutation> failed = outbox_.latestFailedForEntity(
                connection, request.entityType, request.entityId, request.operation, missingBaseRowVersionCode)) {
            // Two updates of {"x":1} and then {"y":2} without a known version end as one failed
            // row holding both fields, and both calls return that row's id.
            rewrite(*failed, LocalSyncMutationCoalescer::mergeChangedFields(*failed, changedFields), failed->operation,
                    request.dependencyMutationId);
            // Marked failed again after the rewrite, since the merged change still has no base
            // version.
            outbox_.markFailed(context, failed->clientMutationId, missingBaseRowVersionCode,
                               missingBaseRowVersionMessage);
            markDirty(request.pendingDelete, failed->clientMutationId, missingBaseRowVersionCode);
            return failed->clientMutationId;
        }
        enqueueFailedMissingBaseRowVersion();
        return newId;

    case Disposition::foldedIntoCreate: {
        const PendingMutation& create = *decision.target;
        // The row stays a create whatever edit was folded in, because the server has yet to learn
        // of the entity.
        rewrite(create, LocalSyncMutationCoalescer::mergeChangedFields(create, changedFields),
                PendingMutationOperation::create, request.dependencyMutationId);
        // Only edits are folded, so the entity is not pending deletion, whatever the request's
        // flag says.
        markDirty(false, create.clientMutationId);
        return create.clientMutationId;
    }

    case Disposition::droppedLocalCreate:
        // Works by entity and not by the target's id, so rows waiting behind the create go as
        // well.
        outbox_.deleteMutationsForEntityInCurrentTransaction(context, request.entityType, request.entityId);
        // On request the delete is kept as a failed row instead of vanishing together with the
        // create.
        if (request.keepDeleteOfNeverPushedEntity) {
            enqueueFailedMissingBaseRowVersion();
            return newId;
        }
        // No outbox row remains, so unlike markDirty this passes neither a dirty flag nor a
        // mutation id. The id returned next belongs to the row just deleted.
        metadata_.upsertMetadata(context, request.entityType, request.entityId, accountId, knownServerRowVersion);
        return decision.target->clientMutationId;

    // Writes nothing: the pending delete and its metadata already describe the final state.
    case Disposition::ignoredBehindDelete:
        return decision.target->clientMutationId;

    case Disposition::coalesced: {
        const PendingMutation& last = *decision.target;
        rewrite(last, LocalSyncMutationCoalescer::mergeChangedFields(last, changedFields), last.operation,
                request.dependencyMutationId);
        // The flag follows the merged row's operation and not the request's pendingDelete.
        markDirty(last.operation == PendingMutationOperation::deleteEntity, last.clientMutationId);
        return last.clientMutationId;
    }

    case Disposition::replacedWithDelete: {
        const PendingMutation& last = *decision.target;
        // The delete's own fields replace the payload, so the edit's fields are discarded, not
        // merged. The request's dependency is not used; the edit's own is kept if it still
        // applies.
        rewrite(last, changedFields, PendingMutationOperation::deleteEntity,
                LocalSyncMutationCoalescer::replacementDependency(last, active));
        markDirty(true, last.clientMutationId);
        return last.clientMutationId;
    }

    case Disposition::blockedBehindPendingMutation:
        // The new row waits for the target in place of any dependency the request gave. It has no
        // base version, as the version known now predates the mutation ahead of it: behind an
        // attempted update m1, a new update m2 is queued depending on m1.
        enqueue(std::nullopt, decision.target->clientMutationId);
        markDirty(request.pendingDelete, newId);
        return newId;
    }
    // Each enumerator returns above, so this is reached only by a value outside the enum.
    throw StateError(QStringLiteral("Unknown recording disposition."));
}

} // namespace quillory
