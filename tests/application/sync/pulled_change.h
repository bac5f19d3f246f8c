#pragma once

#include "infrastructure/network/sync/sync_pull_change.h"

#include <nlohmann/json.hpp>

#include <QString>

namespace quillory::testing {

// A change another device made to `id`, as a pull reads it: committed at its row version.
inline SyncPullChange pulledChange(SyncEntityType type, const QString& id, nlohmann::ordered_json snapshot,
                                   qint64 rowVersion = 1, const QString& device = QStringLiteral("device-other"))
{
    SyncPullChange pulled;
    pulled.commitId = rowVersion;
    pulled.entityType = type;
    pulled.rawEntityType = enumName(type);
    pulled.entityId = id;
    pulled.operation = QStringLiteral("upsert");
    pulled.rowVersion = rowVersion;
    pulled.snapshot = std::move(snapshot);
    pulled.originClientDeviceId = device;
    pulled.committedAt = 5000;
    return pulled;
}

} // namespace quillory::testing
