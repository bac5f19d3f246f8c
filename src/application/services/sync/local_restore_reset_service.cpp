/*
 * Carries an active restore marker through to a finished cloud generation, or returns at once when
 * there is none. A run claims the marker for the account, looks for a local completion that was
 * cut short, takes the library lock and has the server start the restore; then it either uploads
 * the library or adopts it as already uploaded. Three stores have to agree along the way: the
 * marker file, the account's sync state and the lock, which is owned by the marker's
 * clientRestoreId. Database steps that belong together share one transaction, and the marker file
 * is written between transactions.
 */
#include "application/services/sync/local_restore_reset_service.h"

#include "application/services/library_wipe/local_whole_database_wipe_service.h"
#include "application/services/sync/restore_baseline_count_mismatch_error.h"
#include "application/services/sync/restore_baseline_library.h"
#include "application/services/sync/restore_baseline_mutations.h"
#include "application/services/sync/restore_reset_import_preparation_incomplete_exception.h"
#include "application/services/sync/restore_reset_marker_account_mismatch_exception.h"
#include "application/services/sync/restore_reset_marker_store.h"
#include "application/services/sync/unsupported_restore_reset_phase_exception.h"
#include "core/quillory_error.h"
#include "core/utils/trimmed_or_none.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/network/sync/sync_restore_reset_client.h"
#include "infrastructure/network/sync/sync_state_bootstrap_client.h"

#include <QHash>

namespace quillory {
namespace {

// The bookkeeping that describes the old cloud library: every sync table but the account's sync
// state and the binding, which the new generation keeps (the lock table is no sync table; the lock
// is this run's own).
const QStringList& substrateTables()
{
    // Built once, on the first call, and shared from then on.
    static const QStringList tables = [] {
        QStringList names = LocalWholeDatabaseWipeService::syncTables();
        names.removeAll(QStringLiteral("sync_state"));
        names.removeAll(QStringLiteral("library_sync_binding"));
        return names;
    }();
    return tables;
}

// Thrown from inside a write callback, so the transaction it breaks is rolled back, including
// whatever was written before the release.
const QString kOwnershipNotReleased = QStringLiteral("restore reset local ownership could not be released.");

// Starts from an explicit object so that an empty list becomes {} and not null. The ordered type
// keeps the keys in the order the marker lists them, and a key listed twice ends up with its last
// count.
nlohmann::ordered_json countsJson(const RestoreResetMarker::ExpectedCounts& counts)
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [key, count] : counts) {
        json[key.toStdString()] = count;
    }
    return json;
}

// A key the marker does not list counts as 0: with no "snippets" entry, a library without snippets
// matches and one with 3 snippets does not. The first entry of a name wins.
qint64 expectedCount(const RestoreResetMarker::ExpectedCounts& counts, const QString& key)
{
    for (const auto& [name, count] : counts) {
        if (name == key) {
            return count;
        }
    }
    return 0;
}

// Text for the failure message of a baseline mutation whose result carries no error code. The
// return after the switch covers a value outside the three enumerators.
QString statusName(SyncPushMutationResultStatus status)
{
    switch (status) {
    case SyncPushMutationResultStatus::success:
        return QStringLiteral("success");
    case SyncPushMutationResultStatus::retryableFailure:
        return QStringLiteral("retryableFailure");
    case SyncPushMutationResultStatus::permanentFailure:
        return QStringLiteral("permanentFailure");
    }
    return QString();
}

// The server asks for no baseline when it has already completed the restore itself.
bool requiresBaselineUpload(const RestoreResetStartResponse& response)
{
    // The status is compared without regard to case or surrounding blanks, so " completed " also
    // means that no upload is needed, even if the flag asks for one.
    return response.baselineUploadRequired && response.status.trimmed().toUpper() != QStringLiteral("COMPLETED");
}

} // namespace

// Collaborators holds references throughout, so the objects behind it must outlive this service.
LocalRestoreResetService::LocalRestoreResetService(Collaborators collaborators)
    : collaborators_(collaborators)
    , syncStates_(collaborators.database, collaborators.clock)
    , metadata_(collaborators.database, collaborators.clock)
    , locks_(collaborators.database)
{
}

// The order matters: the marker is claimed before anything else is touched, the lock is held
// before the server is told to start, and the server's answer is on disk before local bookkeeping
// is deleted. Exceptions from the steps go to the caller. Between taking the lock and completion,
// the count mismatch in runWithoutBaseline is the one failure that gives the lock back; others
// leave it held under the marker's clientRestoreId, the id a later run of the same marker uses
// again.
QCoro::Task<RestoreResetRunResult> LocalRestoreResetService::runIfNeeded(SyncPushContext context)
{
    QCoro::Task<std::optional<RestoreResetMarker>> reading = collaborators_.markers.read();
    const std::optional<RestoreResetMarker> stored = co_await std::move(reading);
    if (!stored || !stored->isActive()) {
        co_return RestoreResetRunResult::notPerformed();
    }
    const QString accountId = context.accountId.trimmed();
    QCoro::Task<RestoreResetMarker> claiming = claimRunnableMarkerForAccount(*stored, accountId);
    const RestoreResetMarker marker = co_await std::move(claiming);

    // Tried before the lock and the server calls, because a run whose final transaction has
    // committed needs no second restore. Going on from here would clear bookkeeping that is
    // already right for the new generation.
    QCoro::Task<std::optional<RestoreResetRunResult>> resuming = resumeInterruptedLocalCompletion(accountId, marker);
    const std::optional<RestoreResetRunResult> resumed = co_await std::move(resuming);
    if (resumed) {
        co_return *resumed;
    }

    QCoro::Task<> locking = acquireLock(accountId, marker.clientRestoreId);
    co_await std::move(locking);
    // Asked only for its refusals: a restore already running on the server, or an account that
    // may not use the cloud, ends the run before anything is started.
    QCoro::Task<SyncStateBootstrapResponse> fetching = collaborators_.stateClient.fetchState(std::nullopt);
    co_await std::move(fetching);

    // The counts and the fingerprint come from the marker, not from a fresh look at the library,
    // and clientRestoreId is the same each time this marker is run.
    QCoro::Task<RestoreResetStartResponse> starting = collaborators_.restoreClient.startRestore(
        marker.backupCreatedAt, marker.backupFingerprint, marker.clientRestoreId, context.deviceId,
        countsJson(marker.expectedCounts));
    const RestoreResetStartResponse started = co_await std::move(starting);

    // The generation id stored here is what resumeInterruptedLocalCompletion later compares with
    // the sync state. Without it on disk, a completion cut short could not be recognised.
    const RestoreResetMarker startedMarker = marker.copyWith({.phase = RestoreResetMarker::backendResetStarted,
                                                              .restoreId = started.restoreId,
                                                              .syncGenerationId = started.syncGenerationId});
    QCoro::Task<> writing = collaborators_.markers.write(startedMarker);
    co_await std::move(writing);

    if (requiresBaselineUpload(started)) {
        QCoro::Task<RestoreResetRunResult> uploading =
            runWithBaseline(context, startedMarker, started.restoreId, started.syncGenerationId);
        const RestoreResetRunResult result = co_await std::move(uploading);
        co_return result;
    }
    QCoro::Task<RestoreResetRunResult> adopting =
        runWithoutBaseline(accountId, startedMarker, started.syncGenerationId);
    const RestoreResetRunResult result = co_await std::move(adopting);
    co_return result;
}

// Checks run from the account to the phase. An empty account is refused even for a marker without
// an owner. With owner "a1", account "a2" throws and "a1" passes; with no owner, "a1" is written
// into the marker as its owner.
QCoro::Task<RestoreResetMarker> LocalRestoreResetService::claimRunnableMarkerForAccount(RestoreResetMarker marker,
                                                                                        QString accountId)
{
    const std::optional<QString> owner = marker.normalizedAccountId();
    if (accountId.isEmpty() || (owner && *owner != accountId)) {
        throw RestoreResetMarkerAccountMismatchException();
    }
    // Tested ahead of isRunnable so that an import still being prepared is reported as such and
    // not as an unsupported phase.
    if (marker.isImportPreparation()) {
        throw RestoreResetImportPreparationIncompleteException();
    }
    if (!marker.isRunnable()) {
        throw UnsupportedRestoreResetPhaseException(marker.phase);
    }
    if (owner) {
        co_return marker;
    }
    // An import made while signed out belongs to whoever carries it to the cloud first.
    RestoreResetMarker claimed = marker.copyWith({.accountId = accountId});
    // On disk before the caller goes on, so a run by another account after an interruption meets
    // the owner check above.
    QCoro::Task<> writing = collaborators_.markers.write(claimed);
    co_await std::move(writing);
    co_return claimed;
}

// Returns nullopt when the full run is still needed. Otherwise it finishes the marker and returns
// a performed result without talking to the server.
QCoro::Task<std::optional<RestoreResetRunResult>>
LocalRestoreResetService::resumeInterruptedLocalCompletion(QString accountId, RestoreResetMarker marker)
{
    // A marker without a generation has no recorded server start, so there can be no completion to
    // pick up.
    const std::optional<QString> generation = trimmedOrNone(marker.syncGenerationId);
    if (!generation) {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<SyncState>> reading = syncStates_.getByAccountId(accountId);
    const std::optional<SyncState> state = co_await std::move(reading);
    // Both tests are needed. A state that is ready for "g1" while the marker names "g2" belongs to
    // an older generation, and a run cut short during the upload left the state at
    // initialSyncInProgress. Either one leads to the full run.
    if (!state || state->bootstrapState != SyncBootstrapState::ready ||
        trimmedOrNone(state->syncGenerationId) != generation) {
        co_return std::nullopt;
    }
    // The completion's transaction committed before the marker could follow: the server is done,
    // only the marker is left to finish.
    const qint64 nowMs = collaborators_.clock.nowMs();
    const QString owner = marker.clientRestoreId;
    LocalLibraryOperationLockRepository& locks = locks_;
    // The completion's transaction already gave up the lock, so it is taken again first: this
    // gives the release exactly one lock to report, and fails the step if the lock cannot be had.
    // Both happen in one transaction, so the lock is not left behind.
    QCoro::Task<int> releasing =
        collaborators_.database.write<int>([&locks, &accountId, &owner, nowMs](WriteContext& context) {
            locks.acquireRestoreResetLockInCurrentTransaction(context, accountId, nowMs, owner);
            if (locks.releaseRestoreResetLockInCurrentTransaction(context, accountId, owner) != 1) {
                throw StateError(kOwnershipNotReleased);
            }
            return 0;
        });
    co_await std::move(releasing);
    QCoro::Task<> finishing = finishMarker(marker, *generation);
    co_await std::move(finishing);
    co_return RestoreResetRunResult{.performed = true, .syncGenerationId = *generation};
}

// The ids are taken by value because a coroutine keeps its parameters in its own frame. The
// callback's references to them therefore stay valid while this coroutine waits for the write,
// which holds for the other write callbacks here too.
QCoro::Task<> LocalRestoreResetService::acquireLock(QString accountId, QString ownerId)
{
    const qint64 nowMs = collaborators_.clock.nowMs();
    LocalLibraryOperationLockRepository& locks = locks_;
    QCoro::Task<int> acquiring =
        collaborators_.database.write<int>([&locks, &accountId, &ownerId, nowMs](WriteContext& context) {
            locks.acquireRestoreResetLockInCurrentTransaction(context, accountId, nowMs, ownerId);
            return 0;
        });
    co_await std::move(acquiring);
}

// Does not check how many locks were released, unlike the completion: the caller is about to
// rethrow the real error, and a missing lock should not replace it.
QCoro::Task<> LocalRestoreResetService::releaseLockAfterFailure(QString accountId, QString ownerId)
{
    LocalLibraryOperationLockRepository& locks = locks_;
    QCoro::Task<int> releasing =
        collaborators_.database.write<int>([&locks, &accountId, &ownerId](WriteContext& context) {
            return locks.releaseRestoreResetLockInCurrentTransaction(context, accountId, ownerId);
        });
    co_await std::move(releasing);
}

// Begins again from an empty bookkeeping and the whole library each time, so a run cut short
// halfway needs no record of which chunks went out. The metadata is rebuilt from the server's
// results, hence no counts are passed to the reset.
QCoro::Task<RestoreResetRunResult> LocalRestoreResetService::runWithBaseline(SyncPushContext context,
                                                                             RestoreResetMarker marker,
                                                                             QString restoreId,
                                                                             QString syncGenerationId)
{
    const QString accountId = context.accountId.trimmed();
    QCoro::Task<> resetting = resetLocalSyncSubstrate(accountId, std::nullopt);
    co_await std::move(resetting);
    // Written after the reset has committed, so this phase on disk means the old bookkeeping is
    // already gone.
    const RestoreResetMarker uploading = marker.copyWith({.phase = RestoreResetMarker::baselineUploading});
    QCoro::Task<> writing = collaborators_.markers.write(uploading);
    co_await std::move(writing);

    // Read while the lock keeps the library read-only.
    QCoro::Task<RestoreBaselineLibrary> reading =
        collaborators_.database.read<RestoreBaselineLibrary>(&RestoreBaselineLibrary::read);
    const RestoreBaselineLibrary library = co_await std::move(reading);
    std::vector<SyncPushMutationRequest> mutations =
        RestoreBaselineMutations::build(library, context, collaborators_.ids);

    // One chunk at a time, its results stored before the next goes out, so the bookkeeping
    // follows the server chunk by chunk.
    for (std::size_t begin = 0; begin < mutations.size(); begin += baselineChunkSize) {
        // 250 mutations go out as 0 to 100, 100 to 200 and 200 to 250; the minimum keeps the last
        // chunk inside the vector. An empty library skips the loop and goes straight to
        // completion.
        const std::size_t end = std::min(mutations.size(), begin + baselineChunkSize);
        std::vector<SyncPushMutationRequest> chunk(mutations.begin() + static_cast<std::ptrdiff_t>(begin),
                                                   mutations.begin() + static_cast<std::ptrdiff_t>(end));
        QCoro::Task<std::vector<SyncPushMutationResult>> sending =
            collaborators_.restoreClient.uploadBaseline(context.deviceId, chunk, restoreId, syncGenerationId);
        std::vector<SyncPushMutationResult> results = co_await std::move(sending);
        // The chunk is handed over here, after the upload, because its mutations are matched
        // against the results. A failed or missing result throws, which ends the loop before
        // completeRestore.
        QCoro::Task<> recording = recordSuccessfulBaselineResults(accountId, std::move(chunk), std::move(results));
        co_await std::move(recording);
    }

    QCoro::Task<RestoreResetCompleteResponse> completing =
        collaborators_.restoreClient.completeRestore(context.deviceId, restoreId, syncGenerationId);
    const RestoreResetCompleteResponse completed = co_await std::move(completing);
    // The generation recorded as ready is the one from the completion response, not the one from
    // the start.
    QCoro::Task<QString> marking = markRestoreCompletedLocally(accountId, uploading, completed.syncGenerationId);
    const QString generation = co_await std::move(marking);
    co_return RestoreResetRunResult{.performed = true, .syncGenerationId = generation};
}

QCoro::Task<RestoreResetRunResult>
LocalRestoreResetService::runWithoutBaseline(QString accountId, RestoreResetMarker marker, QString syncGenerationId)
{
    // A catch block may not contain co_await, so the exception is kept here and the lock released
    // after the handler. Other exceptions pass straight through.
    std::exception_ptr mismatch;
    try {
        QCoro::Task<> resetting = resetLocalSyncSubstrate(accountId, marker.expectedCounts);
        co_await std::move(resetting);
    } catch (const RestoreBaselineCountMismatchError&) {
        mismatch = std::current_exception();
    }
    if (mismatch) {
        // The reset was rolled back and the library does not match what the server took as its
        // baseline; the marker stays to say so, but the lock must not keep the library read-only
        // with nothing a later run could finish.
        QCoro::Task<> releasing = releaseLockAfterFailure(accountId, marker.clientRestoreId);
        co_await std::move(releasing);
        std::rethrow_exception(mismatch);
    }
    // No completion call is made on this path, so the generation from the start response is the
    // final one.
    QCoro::Task<QString> marking = markRestoreCompletedLocally(accountId, marker, syncGenerationId);
    const QString generation = co_await std::move(marking);
    co_return RestoreResetRunResult{.performed = true, .syncGenerationId = generation};
}

// One transaction for everything: with no counts it just empties the tables and resets the state;
// with counts it also checks the library against them and rebuilds the metadata. A throw anywhere
// brings the old bookkeeping back.
QCoro::Task<> LocalRestoreResetService::resetLocalSyncSubstrate(
    QString accountId, std::optional<RestoreResetMarker::ExpectedCounts> completedBaselineCounts)
{
    const SyncStateRepository& syncStates = syncStates_;
    const EntitySyncMetaRepository& metadata = metadata_;
    QCoro::Task<int> writing = collaborators_.database.write<int>(
        [&syncStates, &metadata, &accountId, &completedBaselineCounts](WriteContext& context) {
            for (const QString& table : substrateTables()) {
                // The name comes from the fixed list of sync tables.
                context.connection().executeScript(QStringLiteral("DELETE FROM %1;").arg(table));
                context.noteChange(table, TableChangeKind::deleted);
            }
            if (completedBaselineCounts) {
                // Read through the transaction's own connection, so the rows counted are the same
                // ones the metadata is written for.
                const RestoreBaselineLibrary library = RestoreBaselineLibrary::read(context.connection());
                const std::pair<QString, std::size_t> actual[] = {
                    {QStringLiteral("projects"), library.projects.size()},
                    {QStringLiteral("conversations"), library.conversations.size()},
                    {QStringLiteral("dialogs"), library.dialogs.size()},
                    {QStringLiteral("snippets"), library.snippets.size()},
                };
                for (const auto& [key, count] : actual) {
                    // If the marker expects 12 conversations and 11 are found, the error names
                    // "conversations" and the deletions above are undone. All four counts are
                    // compared before any metadata is written.
                    if (expectedCount(*completedBaselineCounts, key) != static_cast<qint64>(count)) {
                        throw RestoreBaselineCountMismatchError(key);
                    }
                }
                // No upload results exist here to supply row versions, so each entity is booked at
                // version 1.
                const auto record = [&](SyncEntityType type, const QString& id) {
                    metadata.upsertMetadata(context, type, id, accountId, 1);
                };
                for (const Project& project : library.projects) {
                    record(SyncEntityType::project, project.id);
                }
                for (const Conversation& conversation : library.conversations) {
                    record(SyncEntityType::conversation, conversation.id);
                }
                for (const Dialog& dialog : library.dialogs) {
                    record(SyncEntityType::dialog, dialog.id);
                }
                for (const Snippet& snippet : library.snippets) {
                    record(SyncEntityType::snippet, snippet.id);
                }
            }
            // Stays in progress until markRestoreCompletedLocally sets it to ready, which keeps an
            // unfinished run from being taken for a completed one.
            syncStates.upsertSyncState(context, accountId, SyncBootstrapState::initialSyncInProgress);
            return 0;
        });
    co_await std::move(writing);
}

// Pairs results with mutations by clientMutationId, so the order of the response does not matter.
// The chunk is walked in its own order up to the first failure: if b fails in a, b, c, then a is
// booked, c is not looked at, and the error names b.
QCoro::Task<> LocalRestoreResetService::recordSuccessfulBaselineResults(QString accountId,
                                                                        std::vector<SyncPushMutationRequest> chunk,
                                                                        std::vector<SyncPushMutationResult> results)
{
    // Holds pointers into results, which must not be changed while the map is in use.
    QHash<QString, const SyncPushMutationResult*> byId;
    for (const SyncPushMutationResult& result : results) {
        byId.insert(result.clientMutationId, &result);
    }
    struct Accepted {
        SyncEntityType entityType;
        QString entityId;
        std::optional<qint64> rowVersion;
    };
    std::vector<Accepted> accepted;
    std::optional<QString> failure;
    for (const SyncPushMutationRequest& mutation : chunk) {
        // A missing id yields a null pointer, which is how an omitted result is noticed.
        const SyncPushMutationResult* result = byId.value(mutation.clientMutationId);
        if (!result) {
            failure =
                QStringLiteral("restore baseline response omitted ") + mutation.clientMutationId + QStringLiteral(".");
            break;
        }
        if (result->status != SyncPushMutationResultStatus::success) {
            failure = QStringLiteral("restore baseline failed for ") + mutation.clientMutationId +
                      QStringLiteral(": ") + result->errorCode.value_or(statusName(result->status));
            break;
        }
        accepted.push_back({mutation.entityType, mutation.entityId, result->resolvedRowVersion});
    }
    // What the server accepted is booked even when a later mutation of the chunk failed, all of it
    // at once.
    if (!accepted.empty()) {
        const EntitySyncMetaRepository& metadata = metadata_;
        QCoro::Task<int> writing =
            collaborators_.database.write<int>([&metadata, &accepted, &accountId](WriteContext& context) {
                for (const Accepted& entity : accepted) {
                    metadata.upsertMetadata(context, entity.entityType, entity.entityId, accountId, entity.rowVersion);
                }
                return 0;
            });
        co_await std::move(writing);
    }
    // Thrown after the write above has committed, since throwing earlier would lose the accepted
    // entities.
    if (failure) {
        throw StateError(*failure);
    }
}

// Sets the state to ready and gives up the lock in one transaction, then finishes the marker.
// Stopping between the two is what resumeInterruptedLocalCompletion repairs. A blank generation is
// refused before anything is written.
QCoro::Task<QString> LocalRestoreResetService::markRestoreCompletedLocally(QString accountId, RestoreResetMarker marker,
                                                                           QString syncGenerationId)
{
    const QString generation = syncGenerationId.trimmed();
    if (generation.isEmpty()) {
        throw StateError(QStringLiteral("restore reset completed without a sync generation id."));
    }
    const SyncStateRepository& syncStates = syncStates_;
    LocalLibraryOperationLockRepository& locks = locks_;
    const QString owner = marker.clientRestoreId;
    QCoro::Task<int> writing = collaborators_.database.write<int>(
        [&syncStates, &locks, &accountId, &owner, &generation](WriteContext& context) {
            syncStates.upsertSyncState(context, accountId, SyncBootstrapState::ready, generation);
            // Anything but one released lock means this run no longer owned the library, and the
            // throw takes the ready state back with it.
            if (locks.releaseRestoreResetLockInCurrentTransaction(context, accountId, owner) != 1) {
                throw StateError(kOwnershipNotReleased);
            }
            return 0;
        });
    co_await std::move(writing);
    QCoro::Task<> finishing = finishMarker(marker, generation);
    co_await std::move(finishing);
    co_return generation;
}

// Writes the completed marker before deleting it, so if the deletion fails, the file left behind
// no longer asks for a reset.
QCoro::Task<> LocalRestoreResetService::finishMarker(RestoreResetMarker marker, QString syncGenerationId)
{
    const RestoreResetMarker completed = marker.copyWith(
        {.restoreResetRequired = false, .phase = RestoreResetMarker::completed, .syncGenerationId = syncGenerationId});
    QCoro::Task<> writing = collaborators_.markers.write(completed);
    co_await std::move(writing);
    QCoro::Task<> clearing = collaborators_.markers.clear();
    co_await std::move(clearing);
}

} // namespace quillory
