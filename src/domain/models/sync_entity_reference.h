#pragma once

#include "domain/records/local_sync_types.h"

#include <QHashFunctions>
#include <QString>

namespace quillory {

// Names one entity of the library as sync sees it: its kind and its id.
struct SyncEntityReference {
    SyncEntityType entityType = SyncEntityType::project;
    QString entityId;

    bool operator==(const SyncEntityReference&) const = default;

    friend std::size_t qHash(const SyncEntityReference& reference, std::size_t seed = 0)
    {
        return qHashMulti(seed, static_cast<int>(reference.entityType), reference.entityId);
    }
};

} // namespace quillory
