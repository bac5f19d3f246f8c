#pragma once

#include "application/services/sync/sync_conflict_fork_cleanup_scope.h"
#include "domain/records/local_sync_types.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillory {

// How a task or prompt is copied aside when a remote change (pulled, or sent back with a refused
// push) meets its unsent local work: the reason the copy carries (also its fork job's kind) and
// how much of the original's pending work the copy replaces. A remote delete of a task replaces
// the work of its prompts too, since they go with it.
struct SyncConflictForkPlan {
    QString reason;
    SyncConflictForkCleanupScope scope = SyncConflictForkCleanupScope::conversationOnly;

    // None for entity types that are never copied (only tasks and prompts are).
    static std::optional<SyncConflictForkPlan> forRemoteChange(SyncEntityType entityType, bool remoteDeleted);

    // The task a remote prompt snapshot names (as sent, when it is text that is not blank): where
    // a prompt whose local row is gone belonged.
    static std::optional<QString> remoteConversationId(const nlohmann::ordered_json& snapshot);
};

} // namespace quillory
