/*
 * Reads and writes per-account rows of the sync state table, stamping times from the injected
 * clock. Partial updates funnel through one helper that tries the update first and creates the row
 * only when nothing matched, while a fresh start goes through an upsert that resets the progress
 * fields. The synchronous forms work in the caller's transaction and announce what they changed;
 * the task-returning forms wrap them in a read or write job of the database.
 */
#include "infrastructure/repositories/sync/sync_state_repository.h"

#include "infrastructure/database/app_database.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/write_context.h"

namespace quillory {

SyncStateRepository::SyncStateRepository(AppDatabase& database, const Clock& clock)
    : database_(database)
    , clock_(clock)
{
}

std::optional<SyncState> SyncStateRepository::getByAccountId(SqliteConnection& connection,
                                                             const QString& accountId) const
{
    return TableOperations<SyncStatesTable>(connection).selectByKey({accountId});
}

QCoro::Task<std::optional<SyncState>> SyncStateRepository::getByAccountId(const QString& accountId) const
{
    // This function hands back the task without being a coroutine itself, so the lambda holds its
    // own copy of the id: the caller's string may be gone by the time the job runs.
    return database_.read<std::optional<SyncState>>(
        [this, accountId](SqliteConnection& connection) { return getByAccountId(connection, accountId); });
}

void SyncStateRepository::upsertSyncState(WriteContext& context, const QString& accountId,
                                          SyncBootstrapState bootstrapState,
                                          const Value<QString>& syncGenerationId) const
{
    // Read before the upsert, which would otherwise replace the created_at that has to survive a
    // restart.
    const std::optional<SyncState> stored = getByAccountId(context.connection(), accountId);
    const qint64 now = clock_.nowMs();
    SyncStatesCompanion row;
    row.accountId = accountId;
    // The progress fields are set explicitly to zero or null, because a field left absent keeps
    // its stored value on an existing row; syncGenerationId relies on exactly that.
    row.lastAppliedCommitId = qint64{0};
    row.currentPullWatermarkCommitId = Value<qint64>::null();
    row.lastSuccessfulPushAt = Value<qint64>::null();
    row.lastSuccessfulPullAt = Value<qint64>::null();
    row.backoffUntil = Value<qint64>::null();
    row.bootstrapState = bootstrapState;
    row.syncGenerationId = syncGenerationId;
    row.createdAt = stored ? stored->createdAt : now;
    row.updatedAt = now;
    TableOperations<SyncStatesTable>(context.connection()).upsert(row);
    context.noteChange(SyncStatesTable::spec().sqlName(), TableChangeKind::update);
}

void SyncStateRepository::ensureRow(WriteContext& context, const QString& accountId) const
{
    // An existing row is neither touched nor announced.
    if (getByAccountId(context.connection(), accountId)) {
        return;
    }
    const qint64 now = clock_.nowMs();
    TableOperations<SyncStatesTable>(context.connection())
        .insert({.accountId = accountId, .createdAt = now, .updatedAt = now});
    context.noteChange(SyncStatesTable::spec().sqlName(), TableChangeKind::insert);
}

// Writes only the fields set in `values`, so each caller leaves the other columns as they are.
// `values` is a copy, which lets the time stamp be added here.
void SyncStateRepository::updateRow(WriteContext& context, const QString& accountId, SyncStatesCompanion values) const
{
    values.updatedAt = clock_.nowMs();
    // The pull writes its cursor after every change: the row is read only when it is not there.
    if (TableOperations<SyncStatesTable>(context.connection()).updateByKey({accountId}, values) == 0) {
        ensureRow(context, accountId);
        // Stamped again because ensureRow read the clock after the first stamp: with a first stamp
        // of 1000 and a row created at 1002, reusing the stamp would leave updated_at before
        // created_at.
        values.updatedAt = clock_.nowMs();
        TableOperations<SyncStatesTable>(context.connection()).updateByKey({accountId}, values);
    }
    context.noteChange(SyncStatesTable::spec().sqlName(), TableChangeKind::update);
}

void SyncStateRepository::updateCursor(WriteContext& context, const QString& accountId,
                                       qint64 currentPullWatermarkCommitId, qint64 lastAppliedCommitId) const
{
    // The two ids share a type, so swapped arguments would compile; the field names here pin which
    // is which.
    updateRow(
        context, accountId,
        {.lastAppliedCommitId = lastAppliedCommitId, .currentPullWatermarkCommitId = currentPullWatermarkCommitId});
}

void SyncStateRepository::updatePullSuccess(WriteContext& context, const QString& accountId, qint64 lastAppliedCommitId,
                                            qint64 lastSuccessfulPullAt) const
{
    // The watermark is cleared with an explicit null; leaving it out would keep the one that
    // updateCursor stored during the pass.
    updateRow(context, accountId,
              {.lastAppliedCommitId = lastAppliedCommitId,
               .currentPullWatermarkCommitId = Value<qint64>::null(),
               .lastSuccessfulPullAt = lastSuccessfulPullAt});
}

void SyncStateRepository::updateBootstrapState(WriteContext& context, const QString& accountId,
                                               SyncBootstrapState state) const
{
    updateRow(context, accountId, {.bootstrapState = state});
}

QCoro::Task<> SyncStateRepository::upsertSyncState(QString accountId, SyncBootstrapState bootstrapState,
                                                   Value<QString> syncGenerationId)
{
    // The arguments are copied into the job, but `this` is a plain pointer: the repository must
    // stay alive until the write has run.
    return database_.write<void>([this, accountId, bootstrapState, syncGenerationId](WriteContext& context) {
        upsertSyncState(context, accountId, bootstrapState, syncGenerationId);
    });
}

QCoro::Task<> SyncStateRepository::updateCursor(QString accountId, qint64 currentPullWatermarkCommitId,
                                                qint64 lastAppliedCommitId)
{
    return database_.write<void>([=, this](WriteContext& context) {
        updateCursor(context, accountId, currentPullWatermarkCommitId, lastAppliedCommitId);
    });
}

QCoro::Task<> SyncStateRepository::updatePullSuccess(QString accountId, qint64 lastAppliedCommitId,
                                                     qint64 lastSuccessfulPullAt)
{
    return database_.write<void>([=, this](WriteContext& context) {
        updatePullSuccess(context, accountId, lastAppliedCommitId, lastSuccessfulPullAt);
    });
}

QCoro::Task<> SyncStateRepository::updateBootstrapState(QString accountId, SyncBootstrapState state)
{
    return database_.write<void>([=, this](WriteContext& context) { updateBootstrapState(context, accountId, state); });
}

} // namespace quillory
