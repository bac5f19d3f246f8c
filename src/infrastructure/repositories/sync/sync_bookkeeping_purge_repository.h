#pragma once

#include "domain/records/local_sync_types.h"

#include <QString>
#include <QStringList>

namespace quillory {

class WriteContext;

// Removes what sync kept of entities that are purged from the library: their outbox rows, sync
// metadata and staged conflicts, whatever the account, status or operation, and the conflict
// fork jobs of purged tasks. Runs inside the caller's transaction; id lists go in pieces of at
// most 400 ids.
class SyncBookkeepingPurgeRepository {
public:
    SyncBookkeepingPurgeRepository() = delete;

    static void deleteForEntity(WriteContext& context, SyncEntityType entityType, const QString& entityId);
    static void deleteForEntities(WriteContext& context, SyncEntityType entityType, const QStringList& entityIds);

    // The fork jobs that name one of the tasks as the original or as the copy.
    static void deleteForkJobsForConversations(WriteContext& context, const QStringList& conversationIds);
};

} // namespace quillory
