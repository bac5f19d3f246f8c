#pragma once

#include "core/utils/clock.h"
#include "domain/models/local_delete_purge_result.h"
#include "domain/records/attachment_cleanup_jobs_table.h"

#include <qcoro/qcorotask.h>

#include <vector>

namespace quillory {

class AppDatabase;
class SqliteConnection;
class WriteContext;

// The queue of stored attachment files whose deletion is pending (table attachment_cleanup_jobs).
// Jobs are scheduled inside the transaction that removes the attachment rows and worked after its
// commit, so a rolled-back delete leaves no job behind. Opens no transaction of its own.
//
// Forms without a connection or WriteContext run one job on the database worker and must not
// outlive the repository.
class AttachmentCleanupJobRepository {
public:
    explicit AttachmentCleanupJobRepository(AppDatabase& database, const Clock& clock);

    // One job per prompt and distinct path, all stamped with one time. A path that has a job
    // already takes only the new prompt id and time: its first scheduling time and its failed
    // attempts stay.
    void scheduleInCurrentTransaction(WriteContext& context, const AttachmentPathsByDialogId& pathsByDialogId) const;

    // Every job, first scheduled first.
    static std::vector<AttachmentCleanupJob> listOldestFirst(SqliteConnection& connection);
    QCoro::Task<std::vector<AttachmentCleanupJob>> listOldestFirst() const;

    // Whether an attachment row still names the stored path (a conflict copy shares its file).
    static bool isStoragePathReferenced(SqliteConnection& connection, const QString& storagePath);
    QCoro::Task<bool> isStoragePathReferenced(const QString& storagePath) const;

    // Answers the number of jobs deleted (0 when another run took it already).
    static int deleteJob(WriteContext& context, const QString& storagePath);
    QCoro::Task<int> deleteJob(const QString& storagePath) const;

    // Stores a failed deletion: the attempt count, the time of the attempt as both its update and
    // last-attempt time, and the failure's text. Answers the number of jobs changed.
    static int recordFailedAttempt(WriteContext& context, const QString& storagePath, qint64 attemptCount,
                                   qint64 attemptedAt, const QString& errorMessage);
    QCoro::Task<int> recordFailedAttempt(const QString& storagePath, qint64 attemptCount, qint64 attemptedAt,
                                         const QString& errorMessage) const;

private:
    AppDatabase& database_;
    const Clock& clock_;
};

} // namespace quillory
