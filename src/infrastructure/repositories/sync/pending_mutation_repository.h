#pragma once

#include "core/utils/clock.h"
#include "domain/models/pending_outbox_activity_signal.h"
#include "domain/records/pending_mutations_table.h"
#include "domain/schema/value.h"
#include "infrastructure/database/query_watch.h"
#include "infrastructure/repositories/sync/sync_local_counter_repository.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class AppDatabase;
class SqliteConnection;
class WriteContext;

// The outbox of local changes (table pending_mutations). It queues mutations, hands them to push
// passes in enqueue order under a lease, books the server's answers and frees the mutations that
// waited for an accepted one. What gets queued for an entity is the recorder's decision, not this
// class's.
//
// Every operation has a synchronous form on the caller's connection or WriteContext, for use
// inside a transaction the caller holds. Forms without a context run on the database worker and
// must not outlive the repository. Writes declare pending_mutations (and sync_local_counters when
// a sequence is drawn) as changed.
class PendingMutationRepository {
public:
    // A push pass claims at most this many rows per claim.
    static constexpr qint64 claimBatchLimit = 100;
    // A claim lapses this long after it was taken; callers pass now - processingLeaseMs as the
    // stale-processing bound.
    static constexpr qint64 processingLeaseMs = 120'000;

    static inline const QString changedFieldsJsonField = QStringLiteral("pending_mutations.changed_fields_json");
    static inline const QString missingDependencyBaseRowVersionCode =
        QStringLiteral("missing_dependency_base_row_version");
    static inline const QString missingDependencyBaseRowVersionMessage =
        QStringLiteral("Dependent mutation cannot be pushed without the row version resolved by its dependency.");
    // A blocked mutation whose dependency failed or vanished can never be pushed; it fails with this.
    static inline const QString dependencyFailedCode = QStringLiteral("dependency_failed");
    static inline const QString dependencyFailedMessage =
        QStringLiteral("Mutation cannot be pushed because the mutation it depends on failed or no longer exists.");

    // What a new outbox row carries; the repository adds the sequence, status and times.
    struct NewMutation {
        QString clientMutationId;
        std::optional<QString> accountId;
        std::optional<QString> deviceId;
        SyncEntityType entityType = SyncEntityType::project;
        QString entityId;
        PendingMutationOperation operation = PendingMutationOperation::create;
        QString changedFieldsJson;
        std::optional<qint64> baseRowVersion;
        // Given: the row waits "blocked" until that mutation is accepted.
        std::optional<QString> dependencyMutationId;
    };

    using CountCallback = std::function<void(const qint64&)>;
    using ActivityCallback = std::function<void(const PendingOutboxActivitySignal&)>;
    using ErrorCallback = std::function<void(std::exception_ptr)>;

    explicit PendingMutationRepository(AppDatabase& database, const Clock& clock);

    // --- Queueing and per-entity access (the recorder's tools) ---

    // Validates the JSON, draws the next enqueue sequence and inserts the row ("blocked" with a
    // dependency, else "queued"); answers the stored row.
    PendingMutation enqueueMutationInCurrentTransaction(WriteContext& context, const NewMutation& mutation) const;

    // Every row of the entity in any status, by enqueue sequence.
    std::vector<PendingMutation> listForEntity(SqliteConnection& connection, SyncEntityType entityType,
                                               const QString& entityId) const;
    // The entity's rows that may still be pushed (every status but "failed"), oldest first.
    std::vector<PendingMutation> listActiveForEntity(SqliteConnection& connection, SyncEntityType entityType,
                                                     const QString& entityId) const;
    // The entity's latest failed row of `operation` that failed with `errorCode`.
    std::optional<PendingMutation> latestFailedForEntity(SqliteConnection& connection, SyncEntityType entityType,
                                                         const QString& entityId, PendingMutationOperation operation,
                                                         const QString& errorCode) const;
    QCoro::Task<std::vector<PendingMutation>> listForEntity(SyncEntityType entityType, const QString& entityId) const;

    std::optional<PendingMutation> getById(SqliteConnection& connection, const QString& clientMutationId) const;
    QCoro::Task<std::optional<PendingMutation>> getById(const QString& clientMutationId) const;

    int deleteMutationsForEntityInCurrentTransaction(WriteContext& context, SyncEntityType entityType,
                                                     const QString& entityId) const;

    // Rewrites operation and payload. `dependency` absent keeps the dependency and status; present
    // with an id blocks the row behind it; present null queues it, or fails it with
    // missing_dependency_base_row_version when `operation` needs a base row version the row lacks.
    // The error columns are cleared unless the row fails.
    void updateMutationPayloadInCurrentTransaction(WriteContext& context, const QString& changedFieldsJson,
                                                   const QString& clientMutationId, const Value<QString>& dependency,
                                                   PendingMutationOperation operation) const;

    // --- Push passes ---

    // Rows without dependency that are "queued" or "retryScheduled" and due (or any such row with
    // ignoreRetryAfter), or "processing" with updated_at <= staleProcessingBound; by sequence.
    std::vector<PendingMutation> listReadyForProcessing(SqliteConnection& connection, qint64 now, bool ignoreRetryAfter,
                                                        qint64 limit, qint64 staleProcessingBound) const;
    QCoro::Task<std::vector<PendingMutation>> listReadyForProcessing(qint64 now, bool ignoreRetryAfter, qint64 limit,
                                                                     qint64 staleProcessingBound) const;

    bool hasReadyForProcessing(SqliteConnection& connection, qint64 now, qint64 staleProcessingBound) const;
    QCoro::Task<bool> hasReadyForProcessing(qint64 now, qint64 staleProcessingBound) const;

    // In one transaction (a savepoint inside the caller's): fails the blocked rows that can never
    // be freed, then claims up to claimBatchLimit ready rows with a compare-and-set on status and
    // attempt count. Claimed rows become "processing" with attempt_count + 1 and updated_at = now;
    // answers them as stored, in sequence order.
    std::vector<PendingMutation> claimReadyForProcessing(WriteContext& context, qint64 now, bool ignoreRetryAfter,
                                                         qint64 staleProcessingBound) const;
    QCoro::Task<std::vector<PendingMutation>> claimReadyForProcessing(qint64 now, bool ignoreRetryAfter,
                                                                      qint64 staleProcessingBound) const;

    // Puts a claimed row back to "queued" unless it was taken over or booked since (the attempt
    // count of `claimed` must still match). Answers the rows changed (0 or 1).
    int releaseProcessingClaimInCurrentTransaction(WriteContext& context, const PendingMutation& claimed,
                                                   const std::optional<QString>& errorCode,
                                                   const std::optional<QString>& errorMessage, qint64 time) const;

    // Frees the accepted mutation's dependents, then deletes it.
    void completeMutationInCurrentTransaction(WriteContext& context, const QString& clientMutationId,
                                              std::optional<qint64> resolvedRowVersion) const;

    // The "blocked" rows behind the accepted mutation become "queued" (taking the resolved row
    // version when they need one and have none), or "failed" when they need one and none was
    // resolved. Answers the number of dependents changed.
    int unblockDependentMutations(WriteContext& context, const QString& clientMutationId,
                                  std::optional<qint64> resolvedRowVersion) const;

    // The "blocked" rows waiting for that mutation, by sequence.
    std::vector<PendingMutation> listDependents(SqliteConnection& connection, const QString& clientMutationId) const;

    int scheduleRetry(WriteContext& context, const QString& clientMutationId, const std::optional<QString>& errorCode,
                      const std::optional<QString>& errorMessage, qint64 retryAfterAt) const;
    QCoro::Task<int> scheduleRetry(const QString& clientMutationId, const std::optional<QString>& errorCode,
                                   const std::optional<QString>& errorMessage, qint64 retryAfterAt) const;

    // Fails the row whatever its status, and with it every row blocked behind it, transitively
    // (code dependency_failed). Answers 1 when the row itself was changed, else 0.
    int markFailed(WriteContext& context, const QString& clientMutationId, const std::optional<QString>& errorCode,
                   const std::optional<QString>& errorMessage) const;
    QCoro::Task<int> markFailed(const QString& clientMutationId, const std::optional<QString>& errorCode,
                                const std::optional<QString>& errorMessage) const;

    // Fails every "blocked" row whose dependency is missing from the outbox or has failed, and the
    // rows blocked behind those. Answers the number of stranded rows found (not the rows behind them).
    int failStrandedBlockedMutationsInCurrentTransaction(WriteContext& context) const;

    // Raises the base row version of the entity's never-attempted, undepended "queued" guarded
    // mutations whose version is unknown or lower. Answers the rows changed.
    int rebaseUnattemptedGuardedMutationsForEntityInCurrentTransaction(WriteContext& context, qint64 newBaseRowVersion,
                                                                       const QString& entityId,
                                                                       SyncEntityType entityType) const;

    // --- Counts and signals ---

    qint64 countFailedMutations(SqliteConnection& connection) const;
    QCoro::Task<qint64> countFailedMutations() const;

    qint64 countPendingOutboxMutations(SqliteConnection& connection) const;
    PendingOutboxActivitySignal readPendingOutboxActivity(SqliteConnection& connection) const;

    // The number of active rows; emitted first at once, then on every change of the number.
    std::unique_ptr<QueryWatch<qint64>> watchPendingOutboxMutationCount(CountCallback onResult,
                                                                        ErrorCallback onError = {}) const;
    // The activity signal; emitted first at once, then whenever one of its fields changes.
    std::unique_ptr<QueryWatch<PendingOutboxActivitySignal>>
    watchPendingOutboxActivity(ActivityCallback onResult, ErrorCallback onError = {}) const;

    // The earliest time a row becomes ready on its own: a due retry (now when it has no time) or
    // the lapse of a claim's lease. None when no such row exists.
    std::optional<qint64> earliestAutoSyncWakeUpAt(SqliteConnection& connection, qint64 now) const;
    QCoro::Task<std::optional<qint64>> earliestAutoSyncWakeUpAt(qint64 now) const;

private:
    // Sets the row "failed" with the given error, then fails what was blocked behind it.
    int failMutation(WriteContext& context, const QString& clientMutationId, const std::optional<QString>& errorCode,
                     const std::optional<QString>& errorMessage) const;
    int failBlockedDependents(WriteContext& context, const QString& clientMutationId) const;

    AppDatabase& database_;
    const Clock& clock_;
    SyncLocalCounterRepository counters_;
};

} // namespace quillory
