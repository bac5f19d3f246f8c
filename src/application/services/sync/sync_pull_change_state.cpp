/*
 * Answers the questions about a pulled change that need more than a field access, from the data
 * already held in the state and without touching the database.
 */
#include "application/services/sync/sync_pull_change_state.h"

#include "core/utils/text_normalizer.h"

#include <algorithm>

namespace quillory {

bool SyncPullChangeState::fromThisDevice() const
{
    const QString local = TextNormalizer::trim(deviceId);
    const QString origin = TextNormalizer::trim(change.originClientDeviceId.value_or(QString()));
    // Two missing ids would compare equal, so both must be non-empty before a match counts as this
    // device's own change.
    return !local.isEmpty() && !origin.isEmpty() && local == origin;
}

bool SyncPullChangeState::pendingLocalDelete() const
{
    if (!isRootType(entityType)) {
        return false;
    }
    // Either sign is enough, and a queued delete counts whatever its status, failed included.
    return (meta && meta->pendingDelete) || std::any_of(pending.cbegin(), pending.cend(), [](const auto& mutation) {
               return mutation.operation == PendingMutationOperation::deleteEntity;
           });
}

bool SyncPullChangeState::hasUnfailedPendingMutation() const
{
    // False for an empty outbox; one failed and one unfailed row give true.
    return std::any_of(pending.cbegin(), pending.cend(),
                       [](const auto& mutation) { return mutation.status != PendingMutationStatus::failed; });
}

bool SyncPullChangeState::isRootType(SyncEntityType type)
{
    return type == SyncEntityType::project || type == SyncEntityType::conversation || type == SyncEntityType::dialog;
}

} // namespace quillory
