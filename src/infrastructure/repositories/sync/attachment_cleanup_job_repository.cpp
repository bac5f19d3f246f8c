/*
 * Keeps pending file deletions as rows keyed by storage path. Scheduling adds or refreshes rows in
 * the caller's transaction; the other operations list the jobs, check whether a path is still in
 * use, remove a job or store a failed attempt. Each of those has a synchronous form and a
 * coroutine form that wraps it in a database read or write. Writes note a table change only when
 * they touched a row, and no file is deleted here.
 */
#include "infrastructure/repositories/sync/attachment_cleanup_job_repository.h"

#include "infrastructure/database/app_database.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/write_context.h"

#include <QSet>

namespace quillory {
namespace {

const QString& jobsTable()
{
    return AttachmentCleanupJobsTable::spec().sqlName();
}

} // namespace

AttachmentCleanupJobRepository::AttachmentCleanupJobRepository(AppDatabase& database, const Clock& clock)
    : database_(database)
    , clock_(clock)
{
}

void AttachmentCleanupJobRepository::scheduleInCurrentTransaction(
    WriteContext& context, const AttachmentPathsByDialogId& pathsByDialogId) const
{
    if (pathsByDialogId.isEmpty()) {
        return;
    }
    const qint64 now = clock_.nowMs();
    TableOperations<AttachmentCleanupJobsTable> jobs(context.connection());
    bool scheduled = false;
    for (auto it = pathsByDialogId.cbegin(); it != pathsByDialogId.cend(); ++it) {
        // Repeats are dropped per dialog only. If d1 lists a, a, b and d2 then lists b, three
        // upserts leave two jobs, and the one for b ends with d2's id.
        QSet<QString> seen;
        for (const QString& path : it.value()) {
            if (seen.contains(path)) {
                continue;
            }
            seen.insert(path);
            // The first companion is the full row for a new path; the second names the only
            // columns overwritten when the path already has a job. Adding createdAt to the second
            // would move an existing job back in the queue, and adding attemptCount would reset
            // its failures.
            jobs.upsert(AttachmentCleanupJobsCompanion{.storagePath = path,
                                                       .dialogId = it.key(),
                                                       .attemptCount = 0,
                                                       .createdAt = now,
                                                       .updatedAt = now,
                                                       .lastAttemptAt = Value<qint64>::null(),
                                                       .lastErrorMessage = Value<QString>::null()},
                        AttachmentCleanupJobsCompanion{.dialogId = it.key(), .updatedAt = now});
            scheduled = true;
        }
    }
    // The map can hold dialogs whose path lists are all empty; then nothing was written and no
    // change is noted.
    if (scheduled) {
        context.noteChange(jobsTable(), TableChangeKind::insert);
    }
}

std::vector<AttachmentCleanupJob> AttachmentCleanupJobRepository::listOldestFirst(SqliteConnection& connection)
{
    // Jobs of one scheduling call share their time; among them the order of scheduling holds.
    return TableOperations<AttachmentCleanupJobsTable>(connection)
        .select(QString(), {}, QStringLiteral("created_at ASC, rowid ASC"));
}

QCoro::Task<std::vector<AttachmentCleanupJob>> AttachmentCleanupJobRepository::listOldestFirst() const
{
    return database_.read<std::vector<AttachmentCleanupJob>>(
        [](SqliteConnection& connection) { return listOldestFirst(connection); });
}

bool AttachmentCleanupJobRepository::isStoragePathReferenced(SqliteConnection& connection, const QString& storagePath)
{
    // Only existence matters, so the query stops at the first matching row, and a missing value
    // means that no attachment uses the path.
    return connection
        .queryScalar(QStringLiteral("SELECT 1 FROM attachments WHERE storage_path = ? LIMIT 1"), {storagePath})
        .has_value();
}

QCoro::Task<bool> AttachmentCleanupJobRepository::isStoragePathReferenced(const QString& storagePath) const
{
    // The path is copied into the job, since the caller's string may be gone before the job runs.
    return database_.read<bool>(
        [storagePath](SqliteConnection& connection) { return isStoragePathReferenced(connection, storagePath); });
}

int AttachmentCleanupJobRepository::deleteJob(WriteContext& context, const QString& storagePath)
{
    // The storage path is the whole key, so at most one job goes. An unknown path gives 0 and
    // notes no change.
    const int deleted = TableOperations<AttachmentCleanupJobsTable>(context.connection()).deleteByKey({storagePath});
    if (deleted > 0) {
        context.noteChange(jobsTable(), TableChangeKind::deleted);
    }
    return deleted;
}

QCoro::Task<int> AttachmentCleanupJobRepository::deleteJob(const QString& storagePath) const
{
    return database_.write<int>([storagePath](WriteContext& context) { return deleteJob(context, storagePath); });
}

int AttachmentCleanupJobRepository::recordFailedAttempt(WriteContext& context, const QString& storagePath,
                                                        qint64 attemptCount, qint64 attemptedAt,
                                                        const QString& errorMessage)
{
    // The attempt count is stored as given, not increased here, so the caller passes the new
    // total: after two failures, a third is recorded with 3. createdAt is left out, so a failed
    // job keeps its place in listOldestFirst(). A path without a job changes nothing and is not
    // inserted.
    const int changed = TableOperations<AttachmentCleanupJobsTable>(context.connection())
                            .updateByKey({storagePath}, {.attemptCount = attemptCount,
                                                         .updatedAt = attemptedAt,
                                                         .lastAttemptAt = attemptedAt,
                                                         .lastErrorMessage = errorMessage});
    if (changed > 0) {
        context.noteChange(jobsTable(), TableChangeKind::update);
    }
    return changed;
}

QCoro::Task<int> AttachmentCleanupJobRepository::recordFailedAttempt(const QString& storagePath, qint64 attemptCount,
                                                                     qint64 attemptedAt,
                                                                     const QString& errorMessage) const
{
    // Both strings are captured by copy, as they arrive by reference and the job may run after the
    // caller's have ended.
    return database_.write<int>([storagePath, attemptCount, attemptedAt, errorMessage](WriteContext& context) {
        return recordFailedAttempt(context, storagePath, attemptCount, attemptedAt, errorMessage);
    });
}

} // namespace quillory
