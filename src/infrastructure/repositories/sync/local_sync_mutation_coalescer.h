#pragma once

#include "domain/schema/value.h"
#include "infrastructure/repositories/sync/local_sync_mutation_decision.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace quillory {

// The rules by which local changes of one entity share outbox rows: changes fold into a create the
// server has never seen, repeated edits between pushes merge into one row, a delete replaces a
// pending edit or wipes a never-pushed entity, changes behind a pending delete are dropped, and
// anything else waits behind the entity's last mutation. Pure functions over rows already read.
class LocalSyncMutationCoalescer {
public:
    LocalSyncMutationCoalescer() = delete;

    // `activeMutations`: the entity's rows that have not failed, by enqueue sequence.
    // `knownServerRowVersion`: the entity's last known server row version, none when unknown.
    static LocalSyncMutationDecision decide(PendingMutationOperation operation,
                                            const std::vector<PendingMutation>& activeMutations,
                                            std::optional<qint64> knownServerRowVersion);

    // The stored fields of `existing` with `changedFields` laid over them: existing keys keep their
    // place and take new values, new keys follow in their given order. A merged delete keeps the
    // first deletion's "deletedAt".
    static nlohmann::ordered_json mergeChangedFields(const PendingMutation& existing,
                                                     const nlohmann::ordered_json& changedFields);

    // The stored payload as a JSON object; throws JsonFormatError when it is anything else.
    static nlohmann::ordered_json decodeChangedFields(const PendingMutation& mutation);

    // The dependency a pending edit keeps when a delete replaces it: its own, when that is still an
    // earlier active mutation of the entity; otherwise present null (the delete waits for nothing).
    static Value<QString> replacementDependency(const PendingMutation& replaced,
                                                const std::vector<PendingMutation>& activeMutations);
};

} // namespace quillory
