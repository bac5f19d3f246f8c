#pragma once

#include "domain/records/pending_mutations_table.h"
#include "infrastructure/repositories/sync/local_sync_mutation_disposition.h"

#include <optional>

namespace quillory {

// What to do with one local change, given the entity's active mutations.
struct LocalSyncMutationDecision {
    LocalSyncMutationDisposition disposition = LocalSyncMutationDisposition::enqueued;
    // The mutation the decision acts on: the never-attempted create for foldedIntoCreate and
    // droppedLocalCreate, the entity's last active mutation for ignoredBehindDelete, coalesced,
    // replacedWithDelete and blockedBehindPendingMutation; none when a plain row is queued.
    std::optional<PendingMutation> target;

    bool operator==(const LocalSyncMutationDecision&) const = default;
};

} // namespace quillory
