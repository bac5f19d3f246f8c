#pragma once

#include "domain/records/local_sync_types.h"

#include <QString>

namespace quillory {

class EntitySyncMetaRepository;
class PendingMutationRepository;
class SqliteConnection;

// Decides whether a local entity may be removed at once, telling the server nothing: only while
// nothing of it can have reached the server. Anything else must be deleted through a mutation.
class EntityHardDeleteRule {
public:
    EntityHardDeleteRule(const PendingMutationRepository& outbox, const EntitySyncMetaRepository& metadata);

    // True when the server has no row version of the entity and either nothing of it was ever
    // recorded, or its only pending mutation is a create never sent (queued or blocked, no
    // attempt), or every pending mutation failed for want of a base row version and none is a
    // create.
    bool canHardDeleteImmediately(SqliteConnection& connection, SyncEntityType entityType,
                                  const QString& entityId) const;

private:
    const PendingMutationRepository& outbox_;
    const EntitySyncMetaRepository& metadata_;
};

} // namespace quillory
