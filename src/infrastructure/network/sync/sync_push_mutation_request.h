#pragma once

#include "domain/records/local_sync_types.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace quillory {

// One outbox mutation as a push or a baseline upload sends it.
struct SyncPushMutationRequest {
    QString clientMutationId;
    QString accountId;
    QString deviceId;
    SyncEntityType entityType = SyncEntityType::project;
    QString entityId;
    PendingMutationOperation operation = PendingMutationOperation::create;
    // The entity's fields as the operation sends them (a JSON object).
    nlohmann::ordered_json changedFields = nlohmann::ordered_json::object();
    std::optional<qint64> baseRowVersion;
    std::optional<QString> dependencyMutationId;
    qint64 localEnqueueSeq = 0;

    bool operator==(const SyncPushMutationRequest&) const = default;

    // The mutation object: all ten keys in the protocol's order, none as null.
    nlohmann::ordered_json toJson() const;
    // The same object's text appended to `out`, without building a JSON document first.
    void appendJson(std::string& out) const;
};

} // namespace quillory
