#pragma once

#include "domain/records/entity_sync_meta_table.h"
#include "domain/records/pending_mutations_table.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory {

class SqliteConnection;

// The picture of the local side that a staged pull conflict keeps beside the remote snapshot: the
// local row, its sync metadata and its pending mutations, as one JSON object. Tasks and prompts
// are staged only after an automatic fork failed, which "autoForkFallbackRepair" tells the
// conflict screen.
class PullConflictLocalSnapshot {
public:
    PullConflictLocalSnapshot() = delete;

    // A stored payload that does not decode to a JSON object shows as an empty object.
    static QString build(SqliteConnection& connection, SyncEntityType entityType, const QString& entityId,
                         const std::optional<EntitySyncMeta>& meta, const std::vector<PendingMutation>& pending);
};

} // namespace quillory
