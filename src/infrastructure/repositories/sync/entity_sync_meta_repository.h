#pragma once

#include "core/utils/clock.h"
#include "domain/records/entity_sync_meta_table.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

class AppDatabase;
class SqliteConnection;
class WriteContext;

// The sync metadata of one entity at a time (table entity_sync_meta). Opens no transaction: a
// caller that reads a row and writes it back does both inside its own transaction.
class EntitySyncMetaRepository {
public:
    explicit EntitySyncMetaRepository(AppDatabase& database, const Clock& clock);

    std::optional<EntitySyncMeta> getByEntity(SqliteConnection& connection, SyncEntityType entityType,
                                              const QString& entityId) const;
    // Runs on the database worker; the repository must outlive the task.
    QCoro::Task<std::optional<EntitySyncMeta>> getByEntity(SyncEntityType entityType, const QString& entityId) const;

    // Writes the whole row (inserting it when missing): every field as given, none as NULL, and
    // updated_at = now. Nothing is merged with the stored row.
    void upsertMetadata(WriteContext& context, SyncEntityType entityType, const QString& entityId,
                        const std::optional<QString>& accountId, std::optional<qint64> lastKnownServerRowVersion,
                        bool dirty = false, bool pendingDelete = false,
                        const std::optional<QString>& lastQueuedMutationId = std::nullopt,
                        const std::optional<QString>& lastConflictCode = std::nullopt) const;

    // The same write for an entity whose row the caller read in its transaction (`stored`): an
    // UPDATE of that row, which costs SQLite far less than an upsert's attempt to insert it first.
    // Without a stored row, or once the row is gone, it is upsertMetadata.
    void rewriteMetadata(WriteContext& context, const std::optional<EntitySyncMeta>& stored, SyncEntityType entityType,
                         const QString& entityId, const std::optional<QString>& accountId,
                         std::optional<qint64> lastKnownServerRowVersion, bool dirty, bool pendingDelete,
                         const std::optional<QString>& lastQueuedMutationId,
                         const std::optional<QString>& lastConflictCode) const;

    // Drops the conflict code and keeps every other field; nothing happens without a row.
    void clearConflictCode(WriteContext& context, SyncEntityType entityType, const QString& entityId) const;

    // Removes the entity's row (an entity removed locally before the server ever saw it).
    // Answers the number of rows deleted.
    int deleteForEntity(WriteContext& context, SyncEntityType entityType, const QString& entityId) const;

private:
    AppDatabase& database_;
    const Clock& clock_;
};

} // namespace quillory
