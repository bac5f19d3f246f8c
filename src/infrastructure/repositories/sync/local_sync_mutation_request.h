#pragma once

#include "domain/records/local_sync_types.h"
#include "domain/schema/value.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillory {

// One local change of a synced entity, as a content writer hands it to the recorder. Build it with
// designated initializers in this field order.
struct LocalSyncMutationRequest {
    SyncEntityType entityType = SyncEntityType::project;
    QString entityId;
    PendingMutationOperation operation = PendingMutationOperation::create;
    // Field name (lowerCamelCase) to new value: a JSON object (null counts as an empty one). Its key
    // order is kept in the stored payload. Holds library content: never log it.
    nlohmann::ordered_json changedFields = nlohmann::ordered_json::object();
    // Stored on a new mutation and on the entity's metadata.
    std::optional<QString> accountId;
    // Stored on a new mutation.
    std::optional<QString> deviceId;
    // The mutation that must be accepted first (a prompt's create behind its task's create).
    // Absent: a new row waits for nothing and a merged row keeps its dependency; present with an
    // id: the row waits for it; present null: the row waits for nothing.
    Value<QString> dependencyMutationId;
    // Whether the entity now counts as deleted; every "deleteEntity" recording sets it.
    bool pendingDelete = false;
    // A delete that must stay recorded even when the server never saw the entity: instead of only
    // dropping the entity's never-sent create (which would leave it in the lists), its outbox rows
    // go and the delete is kept, failed for want of a server row version, so the entity stays
    // hidden as pending delete with everything in it.
    bool keepDeleteOfNeverPushedEntity = false;
};

} // namespace quillory
