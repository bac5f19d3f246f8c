/*
 * Keeps conflict fork jobs under their dedupe key, from pending to completed. A caller first
 * ensures a job exists, makes the fork, and then marks the job completed with the fork's id; a
 * later call with the same key gets the stored job back instead of a second one. The overloads
 * that take a context or connection do the work within the caller's database access, and the
 * task-returning ones wrap them in a read or write of their own. Timestamps come from the injected
 * clock.
 */
#include "infrastructure/repositories/sync/conflict_fork_job_repository.h"

#include "core/quillory_error.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/write_context.h"

namespace quillory {

// Both arguments are kept as references, so the database and the clock must outlive the
// repository.
ConflictForkJobRepository::ConflictForkJobRepository(AppDatabase& database, const Clock& clock)
    : database_(database)
    , clock_(clock)
{
}

// The lookup and the insert share one write context, so the decision to insert rests on what that
// same context sees. A returned job may already be completed, so callers have to look at its
// status before forking again.
ConflictForkJob ConflictForkJobRepository::ensurePendingJob(WriteContext& context, const PendingJob& job) const
{
    if (std::optional<ConflictForkJob> stored = getByDedupeKey(context.connection(), job.dedupeKey)) {
        return std::move(*stored);
    }
    // Read once so that created_at and updated_at are equal on a new job.
    const qint64 now = clock_.nowMs();
    TableOperations<ConflictForkJobsTable>(context.connection())
        .insert({.dedupeKey = job.dedupeKey,
                 .accountId = job.accountId,
                 .originalConversationId = job.originalConversationId,
                 .forkedConversationId = Value<QString>::null(),
                 .sourceDeviceId = job.sourceDeviceId,
                 .sourceDeviceName = Value<QString>(job.sourceDeviceName),
                 .conflictKind = job.conflictKind,
                 .remoteRowVersion = Value<qint64>(job.remoteRowVersion),
                 .remoteCommitId = Value<qint64>(job.remoteCommitId),
                 .status = ConflictForkJobStatus::pending,
                 .createdAt = now,
                 .updatedAt = now});
    context.noteChange(ConflictForkJobsTable::spec().sqlName(), TableChangeKind::insert);
    // Returns the row as the table holds it, so a new job and an existing one reach the caller by
    // the same path.
    std::optional<ConflictForkJob> inserted = getByDedupeKey(context.connection(), job.dedupeKey);
    if (!inserted) {
        throw StateError(QStringLiteral("The conflict fork job just written could not be read back."));
    }
    return std::move(*inserted);
}

QCoro::Task<ConflictForkJob> ConflictForkJobRepository::ensurePendingJob(PendingJob job)
{
    // The lambda holds its own copy of the job but only a pointer to the repository, which must
    // therefore outlive the task.
    return database_.write<ConflictForkJob>(
        [this, job](WriteContext& context) { return ensurePendingJob(context, job); });
}

std::optional<ConflictForkJob> ConflictForkJobRepository::getByDedupeKey(SqliteConnection& connection,
                                                                         const QString& dedupeKey) const
{
    return TableOperations<ConflictForkJobsTable>(connection).selectByKey({dedupeKey});
}

QCoro::Task<std::optional<ConflictForkJob>> ConflictForkJobRepository::getByDedupeKey(QString dedupeKey) const
{
    return database_.read<std::optional<ConflictForkJob>>(
        [this, dedupeKey](SqliteConnection& connection) { return getByDedupeKey(connection, dedupeKey); });
}

// The current status is not checked: completing a job again replaces the fork id and moves
// updated_at forward. An unknown key matches no row and gives 0.
int ConflictForkJobRepository::markCompleted(WriteContext& context, const QString& dedupeKey,
                                             const QString& forkedConversationId) const
{
    const int changed = TableOperations<ConflictForkJobsTable>(context.connection())
                            .updateByKey({dedupeKey}, {.forkedConversationId = forkedConversationId,
                                                       .status = ConflictForkJobStatus::completed,
                                                       .updatedAt = clock_.nowMs()});
    // A change is noted only if a row was really updated, so an unknown key does not announce a
    // change to the table.
    if (changed > 0) {
        context.noteChange(ConflictForkJobsTable::spec().sqlName(), TableChangeKind::update);
    }
    return changed;
}

QCoro::Task<int> ConflictForkJobRepository::markCompleted(QString dedupeKey, QString forkedConversationId)
{
    return database_.write<int>([this, dedupeKey, forkedConversationId](WriteContext& context) {
        return markCompleted(context, dedupeKey, forkedConversationId);
    });
}

} // namespace quillory
