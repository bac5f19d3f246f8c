#pragma once

#include "domain/records/local_sync_types.h"

#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <vector>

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

// Appends a reference of type `entityType` for each of `ids`, in order.
inline void appendSyncEntityReferences(std::vector<SyncEntityReference>& references, SyncEntityType entityType,
                                       const QStringList& ids)
{
    for (const QString& id : ids) {
        references.push_back({entityType, id});
    }
}

} // namespace quillory
