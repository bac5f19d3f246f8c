/*
 * Chooses how a conflicted entity is copied aside and how much of the original's queued work is
 * dropped afterwards. Only a remotely deleted task widens the cleanup to its prompts; a prompt
 * conflict stays with that one prompt whether it was changed or deleted.
 */
#include "application/services/sync/sync_conflict_fork_plan.h"

#include "core/utils/text_normalizer.h"
#include "infrastructure/network/sync/sync_wire_reader.h"

namespace quillory {

std::optional<SyncConflictForkPlan> SyncConflictForkPlan::forRemoteChange(SyncEntityType entityType, bool remoteDeleted)
{
    if (entityType == SyncEntityType::conversation) {
        if (remoteDeleted) {
            return SyncConflictForkPlan{QStringLiteral("remote_deleted_conversation"),
                                        SyncConflictForkCleanupScope::conversationSubtree};
        }
        return SyncConflictForkPlan{QStringLiteral("stale_row_version"),
                                    SyncConflictForkCleanupScope::conversationOnly};
    }
    if (entityType == SyncEntityType::dialog) {
        return SyncConflictForkPlan{remoteDeleted ? QStringLiteral("remote_deleted_dialog")
                                                  : QStringLiteral("stale_row_version"),
                                    SyncConflictForkCleanupScope::dialogOnly};
    }
    return std::nullopt;
}

std::optional<QString> SyncConflictForkPlan::remoteConversationId(const nlohmann::ordered_json& snapshot)
{
    const nlohmann::ordered_json* value = sync_wire::member(snapshot, "conversationId");
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    const QString id = sync_wire::toQString(*value);
    // Trimming serves the blank test only. The id goes back exactly as sent, so "  " gives none
    // while " c1 " comes back with its spaces.
    if (TextNormalizer::trim(id).isEmpty()) {
        return std::nullopt;
    }
    return id;
}

} // namespace quillory
