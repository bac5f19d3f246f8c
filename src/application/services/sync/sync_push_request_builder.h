#pragma once

#include "domain/records/pending_mutations_table.h"
#include "infrastructure/network/sync/sync_push_mutation_request.h"

#include <nlohmann/json.hpp>

namespace quillory {

// Turns a claimed outbox row into the request a push sends. The changed fields go as the writers
// recorded them, except a task's: the reserved "project_no_project" travels as a null project, and
// the conflict-copy keys travel only with the create of a conflict copy, so an ordinary edit can
// never make the server's task a copy.
class SyncPushRequestBuilder {
public:
    static inline const QString notAnObjectMessage =
        QStringLiteral("pending_mutations.changed_fields_json must decode to a JSON object.");

    SyncPushRequestBuilder() = delete;

    // `accountId` and `deviceId` stand in for a row that carries none. Throws FormatError when the
    // stored fields are not a JSON object (the decoder's message for text that is not JSON).
    static SyncPushMutationRequest build(const PendingMutation& mutation, const QString& accountId,
                                         const QString& deviceId);

    static nlohmann::ordered_json normalizedChangedFields(SyncEntityType entityType, PendingMutationOperation operation,
                                                          nlohmann::ordered_json changedFields);
};

} // namespace quillory
