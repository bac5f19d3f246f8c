#pragma once

#include "domain/records/local_sync_types.h"

#include <QString>

namespace quillory {

class DialogSyncMutationRecorder;
class WriteContext;

// A delete recorded for the server must leave the entity hidden as pending delete. Recording the
// delete of an entity whose create was never sent would only drop that create, which would leave
// an entity the user deleted in the lists while its children wait on the server (the reason the
// delete was recorded at all). So the delete is kept, failed for want of a server row version like
// the delete of any entity the server does not know, and the entity is hidden with everything in it.
class RecordedEntityDelete {
public:
    RecordedEntityDelete() = delete;

    // Records the delete ("deletedAt" and the pending-delete mark) inside the caller's transaction.
    static void recordDeletedAt(WriteContext& context, const DialogSyncMutationRecorder& mutations,
                                SyncEntityType entityType, const QString& entityId, qint64 deletedAt);
};

} // namespace quillory
