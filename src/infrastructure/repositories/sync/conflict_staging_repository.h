#pragma once

#include "core/utils/clock.h"
#include "domain/records/conflict_staging_table.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace quillory {

class AppDatabase;
class SqliteConnection;
class WriteContext;

// What the sync engine stages for the user (table conflict_staging): a conflict it could not
// settle, with the remote side and a snapshot of the local side, until it is acknowledged.
class ConflictStagingRepository {
public:
    struct StagedConflict {
        QString id;
        SyncEntityType entityType = SyncEntityType::project;
        QString entityId;
        std::optional<QString> accountId;
        ConflictKind conflictKind = ConflictKind::unknown;
        std::optional<qint64> remoteRowVersion;
        QString remoteSnapshotJson;
        std::optional<QString> localSnapshotJson;
    };

    ConflictStagingRepository(AppDatabase& database, const Clock& clock);

    // Refuses a snapshot that is not JSON (JsonFormatError) before anything is read or written.
    // Staging an id again overwrites every column with the new values and reopens the conflict
    // (resolved_at NULL), so a new conflict after an acknowledged one is shown again; the first
    // detected_at stays, so the entry keeps its place in the list.
    void stageConflict(WriteContext& context, const StagedConflict& conflict) const;
    QCoro::Task<> stageConflict(StagedConflict conflict);

    // Unresolved rows, the newest detected_at first.
    std::vector<ConflictStagingEntry> listUnresolvedConflicts(SqliteConnection& connection) const;
    QCoro::Task<std::vector<ConflictStagingEntry>> listUnresolvedConflicts() const;

    std::optional<ConflictStagingEntry> getById(SqliteConnection& connection, const QString& id) const;
    QCoro::Task<std::optional<ConflictStagingEntry>> getById(QString id) const;

    // Removes every staged conflict of the entity, resolved or not. Answers the rows deleted.
    int deleteForEntityInCurrentTransaction(WriteContext& context, SyncEntityType entityType,
                                            const QString& entityId) const;

    // Answers the number of rows changed; an unknown id changes nothing.
    int markResolved(WriteContext& context, const QString& id, qint64 resolvedAt) const;
    QCoro::Task<int> markResolved(QString id, qint64 resolvedAt);

private:
    AppDatabase& database_;
    const Clock& clock_;
};

} // namespace quillory
