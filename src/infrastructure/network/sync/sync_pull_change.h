#pragma once

#include "domain/records/local_sync_types.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillory {

// One change of the server's feed: an entity's full state after a commit.
struct SyncPullChange {
    qint64 commitId = 0;
    // None when the wire name is not one of the eight entity types; rawEntityType keeps it.
    std::optional<SyncEntityType> entityType;
    QString rawEntityType;
    QString entityId;
    QString operation;
    qint64 rowVersion = 0;
    std::optional<qint64> deletedAt;
    nlohmann::ordered_json snapshot = nlohmann::ordered_json::object();
    std::optional<QString> originClientDeviceId;
    qint64 committedAt = 0;

    bool operator==(const SyncPullChange&) const = default;

    // Throws FormatError with the protocol's message for the first field that breaks its rule.
    static SyncPullChange fromJson(nlohmann::ordered_json json);
};

} // namespace quillory
