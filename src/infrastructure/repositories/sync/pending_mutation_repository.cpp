/*
 * Keeps the outbox of local changes in the pending_mutations table and moves its rows through
 * their states. A new row starts as queued, or as blocked when it names a mutation to wait for; a
 * claim turns ready rows into processing. From there a release or a scheduled retry puts the row
 * back, completion deletes it and frees the rows waiting behind it, and a failure spreads down the
 * chain of waiting rows. Rows are listed by their enqueue sequence, and a claim is told apart by
 * its attempt count and ages by its updated_at, so that one left lying can be claimed again.
 * Writers work on a WriteContext and note the table change under the name the watches subscribe
 * to.
 */
#include "infrastructure/repositories/sync/pending_mutation_repository.h"

#include "infrastructure/database/app_database.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/sync/local_sync_json_validator.h"

#include <QStringList>

namespace quillory {
namespace {

using Mutations = TableOperations<PendingMutationsTable>;

// The writers pass this name to noteChange and the watches subscribe with it, so both sides must
// go on taking it from here.
const QString& tableName()
{
    return PendingMutationsTable::spec().sqlName();
}

// The status columns hold the enum's name as text, so a condition has to bind that text and not
// the enum's number.
SqlValue statusValue(PendingMutationStatus status)
{
    return enumName(status);
}

// Takes the id as its single parameter. It looks at neither status nor attempt count, so an update
// that must not overwrite someone else's claim needs a stricter condition.
const QString byIdCondition = QStringLiteral("\"client_mutation_id\" = ?");
const QString bySequence = QStringLiteral("\"local_enqueue_seq\" ASC");

// Rows that wait for no other mutation and may be pushed now: due retries and queued rows, and
// claims whose lease lies at or before the stale bound.
const QString readyCondition =
    QStringLiteral("\"dependency_mutation_id\" IS NULL AND ("
                   "(\"status\" IN (?, ?) AND (? OR \"retry_after_at\" IS NULL OR \"retry_after_at\" <= ?)) "
                   "OR (\"status\" = ? AND \"updated_at\" <= ?))");

// The values stand in the order of the six placeholders in readyCondition; change both together.
// The flag is bound as 1 or 0, and 1 makes the retry time irrelevant. With now = 1000 and the flag
// off, a row with retry_after_at 1000 is ready and one with 1001 is not.
std::vector<SqlValue> readyParameters(qint64 now, bool ignoreRetryAfter, qint64 staleProcessingBound)
{
    return {statusValue(PendingMutationStatus::queued),
            statusValue(PendingMutationStatus::retryScheduled),
            qint64{ignoreRetryAfter ? 1 : 0},
            now,
            statusValue(PendingMutationStatus::processing),
            staleProcessingBound};
}

// Every status except failed, as parameters for an IN list. The queries that use it spell out four
// placeholders, so a status added here needs one more in each of them.
std::vector<SqlValue> activeStatusValues()
{
    return {statusValue(PendingMutationStatus::queued), statusValue(PendingMutationStatus::retryScheduled),
            statusValue(PendingMutationStatus::processing), statusValue(PendingMutationStatus::blocked)};
}

} // namespace

PendingMutationRepository::PendingMutationRepository(AppDatabase& database, const Clock& clock)
    : database_(database)
    , clock_(clock)
    , counters_(clock)
{
}

// Checks the payload before a sequence number is drawn or a row is written. The counter and the
// insert share the caller's transaction, so the number and the row that uses it belong together.
PendingMutation PendingMutationRepository::enqueueMutationInCurrentTransaction(WriteContext& context,
                                                                               const NewMutation& mutation) const
{
    validateJsonPayload(mutation.changedFieldsJson, changedFieldsJsonField);
    // Read once, so that created_at and updated_at of a new row are equal.
    const qint64 now = clock_.nowMs();
    const qint64 sequence = counters_.drawNextValueInCurrentTransaction(
        context, SyncLocalCounterRepository::pendingMutationsLocalEnqueueSeq);

    PendingMutationsCompanion row;
    row.clientMutationId = mutation.clientMutationId;
    row.accountId = mutation.accountId;
    row.deviceId = mutation.deviceId;
    row.entityType = mutation.entityType;
    row.entityId = mutation.entityId;
    row.operation = mutation.operation;
    row.changedFieldsJson = mutation.changedFieldsJson;
    row.baseRowVersion = mutation.baseRowVersion;
    row.localEnqueueSeq = sequence;
    // The dependency is not looked up here. If it names a row that is missing or has failed, the
    // new row stays blocked until the next claim, which fails it as stranded.
    row.status = mutation.dependencyMutationId ? PendingMutationStatus::blocked : PendingMutationStatus::queued;
    row.dependencyMutationId = mutation.dependencyMutationId;
    row.createdAt = now;
    row.updatedAt = now;

    Mutations mutations(context.connection());
    mutations.insert(row);
    context.noteChange(tableName(), TableChangeKind::insert);

    // Read back rather than built from the companion, so that the answer also holds the columns
    // not set above, such as the attempt count.
    std::optional<PendingMutation> stored = mutations.selectByKey({mutation.clientMutationId});
    if (!stored) {
        throw StateError(QStringLiteral("The queued mutation could not be read back."));
    }
    return std::move(*stored);
}

// Rows in every status, failed ones included, in the order they were enqueued.
std::vector<PendingMutation> PendingMutationRepository::listForEntity(SqliteConnection& connection,
                                                                      SyncEntityType entityType,
                                                                      const QString& entityId) const
{
    return Mutations(connection)
        .select(QStringLiteral("\"entity_type\" = ? AND \"entity_id\" = ?"), {enumName(entityType), entityId},
                bySequence);
}

// Leaves out failed rows but includes those in processing, so a caller that wants to change a
// pending row has to look at its status first.
std::vector<PendingMutation> PendingMutationRepository::listActiveForEntity(SqliteConnection& connection,
                                                                            SyncEntityType entityType,
                                                                            const QString& entityId) const
{
    return Mutations(connection)
        .select(QStringLiteral("\"entity_type\" = ? AND \"entity_id\" = ? AND \"status\" <> ?"),
                {enumName(entityType), entityId, enumName(PendingMutationStatus::failed)}, bySequence);
}

// The newest match is found by sorting the sequence downwards and taking one row. The error code
// is compared with equals, so a failed row without a code does not match.
std::optional<PendingMutation> PendingMutationRepository::latestFailedForEntity(SqliteConnection& connection,
                                                                                SyncEntityType entityType,
                                                                                const QString& entityId,
                                                                                PendingMutationOperation operation,
                                                                                const QString& errorCode) const
{
    std::vector<PendingMutation> rows =
        Mutations(connection)
            .select(QStringLiteral("\"entity_type\" = ? AND \"entity_id\" = ? AND \"status\" = ? AND "
                                   "\"operation\" = ? AND \"last_error_code\" = ?"),
                    {enumName(entityType), entityId, enumName(PendingMutationStatus::failed), enumName(operation),
                     errorCode},
                    QStringLiteral("\"local_enqueue_seq\" DESC"), 1);
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

// The lambda copies its arguments because the references may be gone by the time it runs. It also
// holds the repository's own pointer, so the repository must outlive the task; the same goes for
// the other coroutine versions below.
QCoro::Task<std::vector<PendingMutation>> PendingMutationRepository::listForEntity(SyncEntityType entityType,
                                                                                   const QString& entityId) const
{
    return database_.read<std::vector<PendingMutation>>([this, entityType, entityId](SqliteConnection& connection) {
        return listForEntity(connection, entityType, entityId);
    });
}

// Answers none for an unknown id, which callers use to notice that a row has gone since they last
// saw it.
std::optional<PendingMutation> PendingMutationRepository::getById(SqliteConnection& connection,
                                                                  const QString& clientMutationId) const
{
    std::vector<PendingMutation> rows = Mutations(connection).select(byIdCondition, {clientMutationId}, QString(), 1);
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

QCoro::Task<std::optional<PendingMutation>> PendingMutationRepository::getById(const QString& clientMutationId) const
{
    return database_.read<std::optional<PendingMutation>>(
        [this, clientMutationId](SqliteConnection& connection) { return getById(connection, clientMutationId); });
}

// Removes the entity's rows whatever their status, a claimed one included. Releasing such a claim
// afterwards matches no row and answers 0.
int PendingMutationRepository::deleteMutationsForEntityInCurrentTransaction(WriteContext& context,
                                                                            SyncEntityType entityType,
                                                                            const QString& entityId) const
{
    // Rows blocked behind the deleted ones are left as they are: the entity that deletes a create
    // usually deletes its dependents' entities right after. Those still stranded when a push reads
    // the outbox fail there.
    const int deleted =
        Mutations(context.connection())
            .deleteWhere(QStringLiteral("\"entity_type\" = ? AND \"entity_id\" = ?"), {enumName(entityType), entityId});
    // Noted even when no row matched, so watchers may be told of a change that left the table as
    // it was.
    context.noteChange(tableName(), TableChangeKind::deleted);
    return deleted;
}

// Replaces the stored payload and operation; merging old and new fields is up to the caller. The
// dependency decides about the status: absent leaves status and dependency as they are, an id
// makes the row blocked, and a present null makes it queued, or failed if it lacks a server row
// version it needs.
void PendingMutationRepository::updateMutationPayloadInCurrentTransaction(WriteContext& context,
                                                                          const QString& changedFieldsJson,
                                                                          const QString& clientMutationId,
                                                                          const Value<QString>& dependency,
                                                                          PendingMutationOperation operation) const
{
    validateJsonPayload(changedFieldsJson, changedFieldsJsonField);

    PendingMutationsCompanion values;
    values.operation = operation;
    values.changedFieldsJson = changedFieldsJson;
    values.updatedAt = clock_.nowMs();
    values.dependencyMutationId = dependency;
    // Written as explicit nulls because a value left absent would keep the old column. The error
    // of an earlier attempt does not describe the new payload.
    values.lastErrorCode = Value<QString>::null();
    values.lastErrorMessage = Value<QString>::null();

    bool fails = false;
    if (dependency.isPresent()) {
        if (dependency.optional()) {
            values.status = PendingMutationStatus::blocked;
        } else {
            // The base version is not among the arguments, so it is read from the stored row. If
            // the row is gone, nothing fails here and the update below matches nothing.
            const std::optional<PendingMutation> stored = getById(context.connection(), clientMutationId);
            // Judged by the new operation, not the stored one, because a merge can turn an
            // operation that needs no version into one that does.
            fails = stored && requiresBaseRowVersion(operation) && !stored->baseRowVersion;
            values.status = fails ? PendingMutationStatus::failed : PendingMutationStatus::queued;
            // readyCondition checks the retry time of queued rows too, so an old time left here
            // would hold the row back.
            values.retryAfterAt = Value<qint64>::null();
            if (fails) {
                values.lastErrorCode = missingDependencyBaseRowVersionCode;
                values.lastErrorMessage = missingDependencyBaseRowVersionMessage;
            }
        }
    }

    Mutations(context.connection()).update(values, byIdCondition, {clientMutationId});
    context.noteChange(tableName(), TableChangeKind::update);
    // This path writes the failed status itself instead of going through failMutation, so it has
    // to start the cascade too. It runs after the update because the dependents are to follow a
    // row that has already left its old status.
    if (fails) {
        failBlockedDependents(context, clientMutationId);
    }
}

// Reads without claiming, so two calls can list the same rows; use claimReadyForProcessing before
// pushing them. A row in processing is listed once its updated_at has reached the bound: with a
// bound of 5000, a claim stamped 5000 is listed and one stamped 5001 is not.
std::vector<PendingMutation> PendingMutationRepository::listReadyForProcessing(SqliteConnection& connection, qint64 now,
                                                                               bool ignoreRetryAfter, qint64 limit,
                                                                               qint64 staleProcessingBound) const
{
    return Mutations(connection)
        .select(readyCondition, readyParameters(now, ignoreRetryAfter, staleProcessingBound), bySequence, limit);
}

QCoro::Task<std::vector<PendingMutation>>
PendingMutationRepository::listReadyForProcessing(qint64 now, bool ignoreRetryAfter, qint64 limit,
                                                  qint64 staleProcessingBound) const
{
    return database_.read<std::vector<PendingMutation>>(
        [this, now, ignoreRetryAfter, limit, staleProcessingBound](SqliteConnection& connection) {
            return listReadyForProcessing(connection, now, ignoreRetryAfter, limit, staleProcessingBound);
        });
}

// One row is enough for the answer, hence the limit of 1. Retry times are respected, so a row
// scheduled for later does not count as ready yet.
bool PendingMutationRepository::hasReadyForProcessing(SqliteConnection& connection, qint64 now,
                                                      qint64 staleProcessingBound) const
{
    return !listReadyForProcessing(connection, now, false, 1, staleProcessingBound).empty();
}

QCoro::Task<bool> PendingMutationRepository::hasReadyForProcessing(qint64 now, qint64 staleProcessingBound) const
{
    return database_.read<bool>([this, now, staleProcessingBound](SqliteConnection& connection) {
        return hasReadyForProcessing(connection, now, staleProcessingBound);
    });
}

// Takes over at most claimBatchLimit ready rows, in enqueue order, so a longer outbox needs
// further calls. Each claim raises the attempt count, which then identifies it: if a row claimed
// at count 2 goes stale and is claimed again, it holds 3, and a release by the first holder, still
// carrying 2, matches nothing.
std::vector<PendingMutation> PendingMutationRepository::claimReadyForProcessing(WriteContext& context, qint64 now,
                                                                                bool ignoreRetryAfter,
                                                                                qint64 staleProcessingBound) const
{
    SqliteConnection& connection = context.connection();
    return connection.inTransaction([&] {
        // Runs even if no row turns out to be ready, so that rows whose dependency is missing or
        // failed do not stay blocked for good.
        failStrandedBlockedMutationsInCurrentTransaction(context);

        Mutations mutations(connection);
        std::vector<PendingMutation> claimed;
        for (PendingMutation& ready :
             listReadyForProcessing(connection, now, ignoreRetryAfter, claimBatchLimit, staleProcessingBound)) {
            PendingMutationsCompanion claim;
            // A stale claim goes from processing to processing. The status stays the same, but the
            // new attempt count and time make it a fresh claim.
            claim.status = PendingMutationStatus::processing;
            claim.attemptCount = ready.attemptCount + 1;
            claim.retryAfterAt = Value<qint64>::null();
            // Starts the lease. Both the stale bound in readyCondition and
            // earliestAutoSyncWakeUpAt measure a claim's age from this column.
            claim.updatedAt = now;
            // Compare-and-set: a row changed since it was listed is left to whoever changed it.
            const int changed = mutations.update(
                claim,
                QStringLiteral("\"client_mutation_id\" = ? AND \"status\" = ? AND \"attempt_count\" = ? AND "
                               "\"dependency_mutation_id\" IS NULL"),
                {ready.clientMutationId, statusValue(ready.status), ready.attemptCount});
            if (changed == 1) {
                // The row as the update left it, rather than read back: the listing was read in
                // this transaction, in enqueue order, and the update wrote only these fields.
                ready.status = PendingMutationStatus::processing;
                // A field added to the claim above must be copied here as well, or the caller gets
                // the old value while the table holds the new one.
                ready.attemptCount += 1;
                ready.retryAfterAt = std::nullopt;
                ready.updatedAt = now;
                claimed.push_back(std::move(ready));
            }
        }
        // Covers the claims alone; rows failed as stranded have noted their own change in
        // failMutation.
        if (!claimed.empty()) {
            context.noteChange(tableName(), TableChangeKind::update);
        }
        return claimed;
    });
}

QCoro::Task<std::vector<PendingMutation>>
PendingMutationRepository::claimReadyForProcessing(qint64 now, bool ignoreRetryAfter, qint64 staleProcessingBound) const
{
    return database_.write<std::vector<PendingMutation>>(
        [this, now, ignoreRetryAfter, staleProcessingBound](WriteContext& context) {
            return claimReadyForProcessing(context, now, ignoreRetryAfter, staleProcessingBound);
        });
}

// Gives a claimed row back as queued and due at once. It matches only while the row is still
// processing with the attempt count of this claim, and answers 0 if the row was claimed again,
// changed or deleted meanwhile. The attempt count is not lowered, so a released row no longer
// counts as unattempted when base versions are raised.
int PendingMutationRepository::releaseProcessingClaimInCurrentTransaction(WriteContext& context,
                                                                          const PendingMutation& claimed,
                                                                          const std::optional<QString>& errorCode,
                                                                          const std::optional<QString>& errorMessage,
                                                                          qint64 time) const
{
    PendingMutationsCompanion values;
    values.status = PendingMutationStatus::queued;
    values.retryAfterAt = Value<qint64>::null();
    values.updatedAt = time;
    values.lastErrorCode = errorCode;
    values.lastErrorMessage = errorMessage;
    const int changed =
        Mutations(context.connection())
            .update(values,
                    QStringLiteral("\"client_mutation_id\" = ? AND \"status\" = ? AND "
                                   "\"attempt_count\" = ?"),
                    {claimed.clientMutationId, statusValue(PendingMutationStatus::processing), claimed.attemptCount});
    context.noteChange(tableName(), TableChangeKind::update);
    return changed;
}

// Frees the waiting rows and removes the accepted one. Both steps must commit together: a row
// still blocked behind a deleted mutation would count as stranded and be failed by the next claim.
void PendingMutationRepository::completeMutationInCurrentTransaction(WriteContext& context,
                                                                     const QString& clientMutationId,
                                                                     std::optional<qint64> resolvedRowVersion) const
{
    unblockDependentMutations(context, clientMutationId, resolvedRowVersion);
    Mutations(context.connection()).deleteWhere(byIdCondition, {clientMutationId});
    context.noteChange(tableName(), TableChangeKind::deleted);
}

// Handles the rows waiting directly for this mutation, not those further down. In a chain where B
// waits for A and C for B, completing A queues B, while C stays blocked until B is completed. The
// answer counts the dependents queued as well as those failed here.
int PendingMutationRepository::unblockDependentMutations(WriteContext& context, const QString& clientMutationId,
                                                         std::optional<qint64> resolvedRowVersion) const
{
    Mutations mutations(context.connection());
    int changed = 0;
    for (const PendingMutation& dependent : listDependents(context.connection(), clientMutationId)) {
        // A version the dependent already has is kept. With a resolved version of 7, a guarded
        // dependent without one gets 7, and one that holds 4 stays at 4.
        const bool needsVersion = requiresBaseRowVersion(dependent.operation) && !dependent.baseRowVersion;
        if (needsVersion && !resolvedRowVersion) {
            // Without a version the dependent could not be pushed, so it fails, and the rows
            // waiting behind it fail with it. The count rises by this one row, not by the cascade.
            changed += failMutation(context, dependent.clientMutationId, missingDependencyBaseRowVersionCode,
                                    missingDependencyBaseRowVersionMessage);
            continue;
        }
        PendingMutationsCompanion values;
        values.status = PendingMutationStatus::queued;
        // readyCondition demands a null dependency, so setting the status to queued would not be
        // enough to get the row claimed.
        values.dependencyMutationId = Value<QString>::null();
        values.retryAfterAt = Value<qint64>::null();
        values.lastErrorCode = Value<QString>::null();
        values.lastErrorMessage = Value<QString>::null();
        values.updatedAt = clock_.nowMs();
        if (needsVersion) {
            values.baseRowVersion = *resolvedRowVersion;
        }
        changed += mutations.update(values, byIdCondition, {dependent.clientMutationId});
    }
    if (changed > 0) {
        context.noteChange(tableName(), TableChangeKind::update);
    }
    return changed;
}

// Lists blocked rows only; a failed row may still name its dependency but is not visited again.
// The result is a finished list, so callers can update the rows while they walk through it.
std::vector<PendingMutation> PendingMutationRepository::listDependents(SqliteConnection& connection,
                                                                       const QString& clientMutationId) const
{
    return Mutations(connection)
        .select(QStringLiteral("\"status\" = ? AND \"dependency_mutation_id\" = ?"),
                {statusValue(PendingMutationStatus::blocked), clientMutationId}, bySequence);
}

// Matches by id alone, whatever the row's status or attempt count. The row becomes ready once now
// reaches retryAfterAt, or earlier for a claim that ignores retry times. Rows behind it stay
// blocked, as it may still succeed.
int PendingMutationRepository::scheduleRetry(WriteContext& context, const QString& clientMutationId,
                                             const std::optional<QString>& errorCode,
                                             const std::optional<QString>& errorMessage, qint64 retryAfterAt) const
{
    PendingMutationsCompanion values;
    values.status = PendingMutationStatus::retryScheduled;
    values.retryAfterAt = retryAfterAt;
    values.updatedAt = clock_.nowMs();
    values.lastErrorCode = errorCode;
    values.lastErrorMessage = errorMessage;
    const int changed = Mutations(context.connection()).update(values, byIdCondition, {clientMutationId});
    context.noteChange(tableName(), TableChangeKind::update);
    return changed;
}

QCoro::Task<int> PendingMutationRepository::scheduleRetry(const QString& clientMutationId,
                                                          const std::optional<QString>& errorCode,
                                                          const std::optional<QString>& errorMessage,
                                                          qint64 retryAfterAt) const
{
    return database_.write<int>([this, clientMutationId, errorCode, errorMessage, retryAfterAt](WriteContext& context) {
        return scheduleRetry(context, clientMutationId, errorCode, errorMessage, retryAfterAt);
    });
}

// The answer counts the named row, 0 or 1, and leaves out the waiting rows that fail along with
// it.
int PendingMutationRepository::markFailed(WriteContext& context, const QString& clientMutationId,
                                          const std::optional<QString>& errorCode,
                                          const std::optional<QString>& errorMessage) const
{
    return failMutation(context, clientMutationId, errorCode, errorMessage);
}

QCoro::Task<int> PendingMutationRepository::markFailed(const QString& clientMutationId,
                                                       const std::optional<QString>& errorCode,
                                                       const std::optional<QString>& errorMessage) const
{
    return database_.write<int>([this, clientMutationId, errorCode, errorMessage](WriteContext& context) {
        return markFailed(context, clientMutationId, errorCode, errorMessage);
    });
}

// A blocked row is stranded when its dependency is missing, has failed, or is null, since a null
// id equals no row. If A has failed, B waits for A and C for B, the query finds B but not C,
// because B has not failed yet; failing B then takes C along.
int PendingMutationRepository::failStrandedBlockedMutationsInCurrentTransaction(WriteContext& context) const
{
    // A row stranded this way is the head of its chain; the rows behind it fail with it.
    const SqlRows stranded = context.connection().query(
        QStringLiteral("SELECT \"blocked\".\"client_mutation_id\" AS \"id\" FROM \"pending_mutations\" AS \"blocked\" "
                       "WHERE \"blocked\".\"status\" = ? AND NOT EXISTS (SELECT 1 FROM \"pending_mutations\" AS "
                       "\"dependency\" WHERE \"dependency\".\"client_mutation_id\" = "
                       "\"blocked\".\"dependency_mutation_id\" AND \"dependency\".\"status\" <> ?) "
                       "ORDER BY \"blocked\".\"local_enqueue_seq\" ASC;"),
        {statusValue(PendingMutationStatus::blocked), statusValue(PendingMutationStatus::failed)});
    int failed = 0;
    for (const SqlRow& row : stranded) {
        // An earlier row's cascade may already have failed this one.
        const std::optional<PendingMutation> current = getById(context.connection(), row.text(QStringLiteral("id")));
        if (current && current->status == PendingMutationStatus::blocked) {
            // Rows that fail in the cascade of this one are not part of the count.
            failed += failMutation(context, current->clientMutationId, dependencyFailedCode, dependencyFailedMessage);
        }
    }
    return failed;
}

// Raises the base version of the entity's guarded rows that are queued, wait for nothing and have
// never been claimed. Claimed rows keep the version they were taken with. The version never goes
// down: with a new version of 7, rows holding null or 5 get 7, while rows holding 7 or 9 stay as
// they are.
int PendingMutationRepository::rebaseUnattemptedGuardedMutationsForEntityInCurrentTransaction(
    WriteContext& context, qint64 newBaseRowVersion, const QString& entityId, SyncEntityType entityType) const
{
    // These four values match the placeholders ahead of the IN list in the condition below; the
    // operations must be appended after them.
    std::vector<SqlValue> parameters = {enumName(entityType), entityId, statusValue(PendingMutationStatus::queued),
                                        newBaseRowVersion};
    QStringList guarded;
    for (const PendingMutationOperation operation : enumValues<PendingMutationOperation>()) {
        // The IN list is built from requiresBaseRowVersion, so an operation that becomes guarded
        // later is covered without a change to this query.
        if (requiresBaseRowVersion(operation)) {
            guarded << QStringLiteral("?");
            parameters.push_back(enumName(operation));
        }
    }
    PendingMutationsCompanion values;
    values.baseRowVersion = newBaseRowVersion;
    values.updatedAt = clock_.nowMs();
    const int changed = Mutations(context.connection())
                            .update(values,
                                    QStringLiteral("\"entity_type\" = ? AND \"entity_id\" = ? AND \"status\" = ? AND "
                                                   "\"attempt_count\" = 0 AND \"dependency_mutation_id\" IS NULL AND "
                                                   "(\"base_row_version\" IS NULL OR \"base_row_version\" < ?) AND "
                                                   "\"operation\" IN (%1)")
                                        .arg(guarded.join(QStringLiteral(", "))),
                                    parameters);
    context.noteChange(tableName(), TableChangeKind::update);
    return changed;
}

// Counts the rows that have stopped for good as far as claiming goes, since readyCondition does
// not pick up failed ones. A result that is not an integer counts as 0.
qint64 PendingMutationRepository::countFailedMutations(SqliteConnection& connection) const
{
    const std::optional<SqlValue> count = connection.queryScalar(
        QStringLiteral("SELECT COUNT(\"client_mutation_id\") FROM \"pending_mutations\" WHERE \"status\" = ?;"),
        {statusValue(PendingMutationStatus::failed)});
    return count && std::holds_alternative<qint64>(*count) ? std::get<qint64>(*count) : 0;
}

QCoro::Task<qint64> PendingMutationRepository::countFailedMutations() const
{
    return database_.read<qint64>([this](SqliteConnection& connection) { return countFailedMutations(connection); });
}

// Counts blocked rows too, so a number above 0 does not mean that something can be pushed now;
// hasReadyForProcessing answers that.
qint64 PendingMutationRepository::countPendingOutboxMutations(SqliteConnection& connection) const
{
    const std::optional<SqlValue> count = connection.queryScalar(
        QStringLiteral("SELECT COUNT(\"client_mutation_id\") FROM \"pending_mutations\" WHERE \"status\" IN (?, ?, ?, "
                       "?);"),
        activeStatusValues());
    return count && std::holds_alternative<qint64>(*count) ? std::get<qint64>(*count) : 0;
}

// Sums up the active outbox in one query, so that all figures belong to the same state. Blocked
// rows add to the total and the highest sequence alone. Example: queued (sequence 3), retry at 900
// (4), retry without a time (5) and blocked (6) give total 4, highest 6, one queued, two retries,
// one of them without a time, and earliest retry 900.
PendingOutboxActivitySignal PendingMutationRepository::readPendingOutboxActivity(SqliteConnection& connection) const
{
    // One status for each CASE, in the order they appear in the SELECT, followed by the four for
    // the WHERE. Moving a column in the query means moving its value here.
    std::vector<SqlValue> parameters = {
        statusValue(PendingMutationStatus::queued),         statusValue(PendingMutationStatus::retryScheduled),
        statusValue(PendingMutationStatus::retryScheduled), statusValue(PendingMutationStatus::retryScheduled),
        statusValue(PendingMutationStatus::processing),     statusValue(PendingMutationStatus::processing)};
    for (SqlValue& status : activeStatusValues()) {
        parameters.push_back(std::move(status));
    }
    const SqlRows rows = connection.query(
        QStringLiteral(
            "SELECT COUNT(\"client_mutation_id\") AS \"pending_count\", "
            "MAX(\"local_enqueue_seq\") AS \"highest_local_enqueue_seq\", "
            "COALESCE(SUM(CASE WHEN \"status\" = ? AND \"dependency_mutation_id\" IS NULL THEN 1 ELSE 0 END), 0) "
            "AS \"unblocked_queued_count\", "
            "COALESCE(SUM(CASE WHEN \"status\" = ? AND \"dependency_mutation_id\" IS NULL THEN 1 ELSE 0 END), 0) "
            "AS \"unblocked_retry_scheduled_count\", "
            "COALESCE(SUM(CASE WHEN \"status\" = ? AND \"dependency_mutation_id\" IS NULL AND \"retry_after_at\" IS "
            "NULL THEN 1 ELSE 0 END), 0) AS \"unblocked_retry_without_retry_after_count\", "
            "MIN(CASE WHEN \"status\" = ? AND \"dependency_mutation_id\" IS NULL THEN \"retry_after_at\" END) "
            "AS \"earliest_retry_after_at\", "
            "COALESCE(SUM(CASE WHEN \"status\" = ? AND \"dependency_mutation_id\" IS NULL THEN 1 ELSE 0 END), 0) "
            "AS \"unblocked_processing_count\", "
            "MIN(CASE WHEN \"status\" = ? AND \"dependency_mutation_id\" IS NULL THEN \"updated_at\" END) "
            "AS \"earliest_processing_updated_at\" "
            "FROM \"pending_mutations\" WHERE \"status\" IN (?, ?, ?, ?);"),
        parameters);
    PendingOutboxActivitySignal signal;
    if (rows.empty()) {
        return signal;
    }
    const SqlRow& row = rows.front();
    signal.pendingOutboxCount = row.optionalInteger(QStringLiteral("pending_count")).value_or(0);
    // Stays empty when no row is active, since 0 could be taken for a real sequence number; the
    // two earliest times below are left optional for the same reason.
    signal.highestLocalEnqueueSeq = row.optionalInteger(QStringLiteral("highest_local_enqueue_seq"));
    signal.unblockedQueuedCount = row.optionalInteger(QStringLiteral("unblocked_queued_count")).value_or(0);
    signal.unblockedRetryScheduledCount =
        row.optionalInteger(QStringLiteral("unblocked_retry_scheduled_count")).value_or(0);
    // MIN skips nulls, so a retry without a time would not show in the earliest retry time. This
    // count is what reveals it.
    signal.unblockedRetryWithoutRetryAfterCount =
        row.optionalInteger(QStringLiteral("unblocked_retry_without_retry_after_count")).value_or(0);
    signal.earliestRetryAfterAt = row.optionalInteger(QStringLiteral("earliest_retry_after_at"));
    signal.unblockedProcessingCount = row.optionalInteger(QStringLiteral("unblocked_processing_count")).value_or(0);
    signal.earliestProcessingUpdatedAt = row.optionalInteger(QStringLiteral("earliest_processing_updated_at"));
    return signal;
}

// The query holds the repository's pointer, so the repository must outlive the returned watch,
// which belongs to the caller.
std::unique_ptr<QueryWatch<qint64>>
PendingMutationRepository::watchPendingOutboxMutationCount(CountCallback onResult, ErrorCallback onError) const
{
    return database_.watch<qint64>(
        {tableName()}, [this](SqliteConnection& connection) { return countPendingOutboxMutations(connection); },
        std::move(onResult), std::move(onError));
}

// Shows moves that the plain count hides: when a queued row is claimed the total stays the same,
// but the queued figure drops by one and the processing figure rises.
std::unique_ptr<QueryWatch<PendingOutboxActivitySignal>>
PendingMutationRepository::watchPendingOutboxActivity(ActivityCallback onResult, ErrorCallback onError) const
{
    return database_.watch<PendingOutboxActivitySignal>(
        {tableName()}, [this](SqliteConnection& connection) { return readPendingOutboxActivity(connection); },
        std::move(onResult), std::move(onError));
}

// Finds the earliest moment at which a waiting row becomes due by itself: a scheduled retry at its
// retry time, or at now if it has none, and a claim when its lease runs out. With now = 1000, a
// retry at 5000 and another without a time, the answer is 1000. It can lie in the past when a
// retry is overdue. Queued rows are left out, as they need no timer of their own kind here.
std::optional<qint64> PendingMutationRepository::earliestAutoSyncWakeUpAt(SqliteConnection& connection,
                                                                          qint64 now) const
{
    const std::optional<SqlValue> earliest = connection.queryScalar(
        QStringLiteral("SELECT MIN(CASE WHEN \"status\" = ? THEN COALESCE(\"retry_after_at\", ?) "
                       "ELSE \"updated_at\" + ? END) FROM \"pending_mutations\" "
                       "WHERE \"dependency_mutation_id\" IS NULL AND \"status\" IN (?, ?);"),
        {statusValue(PendingMutationStatus::retryScheduled), now, processingLeaseMs,
         statusValue(PendingMutationStatus::retryScheduled), statusValue(PendingMutationStatus::processing)});
    // MIN over no rows is null, which means that there is nothing to wake up for.
    if (!earliest || !std::holds_alternative<qint64>(*earliest)) {
        return std::nullopt;
    }
    return std::get<qint64>(*earliest);
}

QCoro::Task<std::optional<qint64>> PendingMutationRepository::earliestAutoSyncWakeUpAt(qint64 now) const
{
    return database_.read<std::optional<qint64>>(
        [this, now](SqliteConnection& connection) { return earliestAutoSyncWakeUpAt(connection, now); });
}

// Marks the row failed, then fails the rows blocked behind it, calling itself through
// failBlockedDependents until the chain ends. The given error stays on this row, while those
// behind it get the dependency error, so the cause can be found at the head of the chain. Answers
// 0 or 1 for this row alone.
int PendingMutationRepository::failMutation(WriteContext& context, const QString& clientMutationId,
                                            const std::optional<QString>& errorCode,
                                            const std::optional<QString>& errorMessage) const
{
    PendingMutationsCompanion values;
    values.status = PendingMutationStatus::failed;
    values.retryAfterAt = Value<qint64>::null();
    values.updatedAt = clock_.nowMs();
    values.lastErrorCode = errorCode;
    values.lastErrorMessage = errorMessage;
    const int changed = Mutations(context.connection()).update(values, byIdCondition, {clientMutationId});
    context.noteChange(tableName(), TableChangeKind::update);
    failBlockedDependents(context, clientMutationId);
    return changed;
}

// The answer counts direct dependents only: if B and C wait for A and D waits for B, failing the
// dependents of A marks three rows but answers 2.
int PendingMutationRepository::failBlockedDependents(WriteContext& context, const QString& clientMutationId) const
{
    // Each dependent leaves "blocked" before its own dependents are visited, so a chain that
    // loops back on itself ends.
    int failed = 0;
    for (const PendingMutation& dependent : listDependents(context.connection(), clientMutationId)) {
        failed += failMutation(context, dependent.clientMutationId, dependencyFailedCode, dependencyFailedMessage);
    }
    return failed;
}

} // namespace quillory
