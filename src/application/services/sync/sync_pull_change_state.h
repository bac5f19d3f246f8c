#pragma once

#include "domain/records/entity_sync_meta_table.h"
#include "domain/records/pending_mutations_table.h"
#include "infrastructure/network/sync/sync_pull_change.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory {

// One pulled change as the applier's decisions see it: the change, whose device and account the
// call is made for, and the entity's sync metadata and outbox rows (any status, in enqueue order)
// read inside the change's transaction.
struct SyncPullChangeState {
    const SyncPullChange& change;
    SyncEntityType entityType;
    QString accountId;
    QString deviceId;
    QString deviceDisplayName;
    std::optional<EntitySyncMeta> meta;
    std::vector<PendingMutation> pending;

    bool isTombstone() const { return change.deletedAt.has_value(); }
    // The account of the entity's metadata when it has some, else the call's.
    std::optional<QString> metaAccount() const { return meta ? meta->accountId : std::optional<QString>(accountId); }
    // Whether the change was made on this device (both ids present, equal after trimming).
    bool fromThisDevice() const;
    // Whether a delete of the entity waits locally (only projects, tasks and prompts have one).
    bool pendingLocalDelete() const;
    bool hasUnfailedPendingMutation() const;
    // Locally changed since the server's version: dirty metadata or any outbox row.
    bool dirty() const { return (meta && meta->dirty) || !pending.empty(); }

    // Projects, tasks and prompts, whose deletes go through the acknowledged-delete lifecycle.
    static bool isRootType(SyncEntityType type);
};

} // namespace quillory
