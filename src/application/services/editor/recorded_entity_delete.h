#pragma once

#include "domain/records/local_sync_types.h"

#include <QString>

#include <functional>

namespace quillory {

class DialogSyncMutationRecorder;
class EntitySyncMetaRepository;
class SqliteConnection;
class WriteContext;

// A delete recorded for the server must leave the entity hidden as pending delete. Recording the
// delete of an entity whose create was never sent only drops that create, which would leave an
// entity the user deleted in the lists while its children wait on the server (the reason the
// delete was recorded at all). Recorded once more, with nothing left to drop, the delete is kept,
// failed for want of a server row version like the delete of any entity the server does not know,
// and the entity is hidden with everything in it.
class RecordedEntityDelete {
public:
    RecordedEntityDelete() = delete;

    // Runs `recordDelete` inside the caller's transaction, and again when the entity did not end
    // up pending delete.
    static void record(SqliteConnection& connection, const EntitySyncMetaRepository& metadata,
                       SyncEntityType entityType, const QString& entityId, const std::function<void()>& recordDelete);
    // The same for the plain delete record: "deletedAt" and the pending-delete mark.
    static void recordDeletedAt(WriteContext& context, const DialogSyncMutationRecorder& mutations,
                                SyncEntityType entityType, const QString& entityId, qint64 deletedAt);
};

} // namespace quillory
