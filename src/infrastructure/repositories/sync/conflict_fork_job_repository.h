#pragma once

#include "core/utils/clock.h"
#include "domain/records/conflict_fork_jobs_table.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

class AppDatabase;
class SqliteConnection;
class WriteContext;

// One row per distinct conflict fork (table conflict_fork_jobs), so that meeting the same conflict
// again makes no second conflict copy. Runs inside the fork's transaction.
class ConflictForkJobRepository {
public:
    struct PendingJob {
        QString dedupeKey;
        QString accountId;
        QString originalConversationId;
        QString sourceDeviceId;
        std::optional<QString> sourceDeviceName;
        QString conflictKind;
        std::optional<qint64> remoteRowVersion;
        std::optional<qint64> remoteCommitId;
    };

    ConflictForkJobRepository(AppDatabase& database, const Clock& clock);

    // The job of the key as stored, whatever its status and whatever `job` says otherwise; when
    // there is none, a new pending job made from `job`.
    ConflictForkJob ensurePendingJob(WriteContext& context, const PendingJob& job) const;
    QCoro::Task<ConflictForkJob> ensurePendingJob(PendingJob job);

    std::optional<ConflictForkJob> getByDedupeKey(SqliteConnection& connection, const QString& dedupeKey) const;
    QCoro::Task<std::optional<ConflictForkJob>> getByDedupeKey(QString dedupeKey) const;

    // Records the copy: status completed, the copy's id, updated_at now. Answers the rows changed.
    int markCompleted(WriteContext& context, const QString& dedupeKey, const QString& forkedConversationId) const;
    QCoro::Task<int> markCompleted(QString dedupeKey, QString forkedConversationId);

private:
    AppDatabase& database_;
    const Clock& clock_;
};

} // namespace quillory
