#pragma once

#include "core/utils/clock.h"
#include "domain/records/sync_state_table.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

class AppDatabase;
class SqliteConnection;
class WriteContext;

// The sync state of one account at a time (table sync_state): how far the change feed has been
// applied, the generation the library belongs to and how far its first sync has come. Account ids
// are compared exactly. The synchronous forms run in the caller's transaction; a caller that reads
// and writes atomically with other tables uses those.
class SyncStateRepository {
public:
    SyncStateRepository(AppDatabase& database, const Clock& clock);

    std::optional<SyncState> getByAccountId(SqliteConnection& connection, const QString& accountId) const;
    // Runs on the database worker; the repository must outlive the task.
    QCoro::Task<std::optional<SyncState>> getByAccountId(const QString& accountId) const;

    // Starts the account's change feed afresh: cursor 0, no watermark, no push, pull or backoff
    // time, the given state. `syncGenerationId` absent keeps the stored generation; present writes
    // it (null as NULL). created_at stays that of an existing row.
    void upsertSyncState(WriteContext& context, const QString& accountId, SyncBootstrapState bootstrapState,
                         const Value<QString>& syncGenerationId = {}) const;
    QCoro::Task<> upsertSyncState(QString accountId, SyncBootstrapState bootstrapState,
                                  Value<QString> syncGenerationId = {});

    // The three updates create the account's row ('notStarted') first when it is missing.
    void updateCursor(WriteContext& context, const QString& accountId, qint64 currentPullWatermarkCommitId,
                      qint64 lastAppliedCommitId) const;
    QCoro::Task<> updateCursor(QString accountId, qint64 currentPullWatermarkCommitId, qint64 lastAppliedCommitId);
    // Ends a pull pass: the cursor, no watermark and the pull time.
    void updatePullSuccess(WriteContext& context, const QString& accountId, qint64 lastAppliedCommitId,
                           qint64 lastSuccessfulPullAt) const;
    QCoro::Task<> updatePullSuccess(QString accountId, qint64 lastAppliedCommitId, qint64 lastSuccessfulPullAt);
    void updateBootstrapState(WriteContext& context, const QString& accountId, SyncBootstrapState state) const;
    QCoro::Task<> updateBootstrapState(QString accountId, SyncBootstrapState state);

private:
    void ensureRow(WriteContext& context, const QString& accountId) const;
    void updateRow(WriteContext& context, const QString& accountId, SyncStatesCompanion values) const;

    AppDatabase& database_;
    const Clock& clock_;
};

} // namespace quillory
