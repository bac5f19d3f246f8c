#pragma once

#include "domain/models/sync_entity_reference.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace quillory {

// Stored attachment paths (relative to the storage root) grouped by the prompt whose attachment
// rows named them, each list in row order.
using AttachmentPathsByDialogId = QMap<QString, QStringList>;

// What one local purge removed, or several merged: the entities whose rows went (the purge's root
// first) and the stored files scheduled for cleanup, by prompt.
struct LocalDeletePurgeResult {
    AttachmentPathsByDialogId attachmentPathsByDialogId;
    std::vector<SyncEntityReference> purgedEntities;

    // Nothing scheduled, nothing purged; accumulations start from it.
    static const LocalDeletePurgeResult& empty();

    // Whether at least one prompt has a stored path scheduled.
    bool hasAttachmentCleanup() const;

    // This result followed by `other`: path lists of the same prompt are concatenated (duplicates
    // stay) and each entity is listed once, at its first place. Two results without paths and
    // entities merge into empty().
    LocalDeletePurgeResult merge(const LocalDeletePurgeResult& other) const;

    bool operator==(const LocalDeletePurgeResult&) const = default;
};

} // namespace quillory
