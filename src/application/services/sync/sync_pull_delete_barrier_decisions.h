#pragma once

#include "application/services/sync/sync_pull_change_state.h"
#include "application/services/sync/sync_pull_warning.h"
#include "infrastructure/repositories/sync/acknowledged_delete_barrier_repository.h"

#include <optional>

namespace quillory {

class AppDatabase;
class SqliteConnection;
class WriteContext;

// Keeps deletes this device made and the server acknowledged from being undone by older
// snapshots still in the feed: a snapshot of a deleted root, or of something below it that has
// not moved out from under it, is superseded. A snapshot below a deleted root that meets no
// barrier of its own is recorded as a further target of that root, so that the root's tombstone
// purges it too. Also recognises a prompt snapshot of this device whose task is long gone.
class SyncPullDeleteBarrierDecisions {
public:
    explicit SyncPullDeleteBarrierDecisions(AppDatabase& database);

    // A warning when the snapshot is superseded (the change then ends as skipped stale); none
    // when it goes on. May write or drop barrier rows. Tombstones are never superseded.
    std::optional<SyncPullWarning> supersededByAcknowledgedDelete(WriteContext& context,
                                                                  const SyncPullChangeState& state) const;

    // A warning when the change is a prompt snapshot of this device that nothing local knows any
    // more and whose task is gone (the change then ends as skipped stale).
    static std::optional<SyncPullWarning> legacySameDeviceDialogSnapshot(SqliteConnection& connection,
                                                                         const SyncPullChangeState& state);

    // Whether the entity's row exists (projects, tasks, prompts and snippets; others never do).
    static bool existsLocally(SqliteConnection& connection, SyncEntityType entityType, const QString& entityId);

private:
    static bool escapes(SqliteConnection& connection, const SyncPullChangeState& state,
                        const AcknowledgedDeleteBarrier& barrier);
    std::optional<AcknowledgedDeleteBarrier> ancestorBarrier(SqliteConnection& connection,
                                                             const SyncPullChangeState& state) const;

    AcknowledgedDeleteBarrierRepository barriers_;
};

} // namespace quillory
