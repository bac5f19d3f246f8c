/*
 * Combines the outcomes of local purges so that their file cleanup and purged entities can be
 * handled together.
 */
#include "domain/models/local_delete_purge_result.h"

#include <QSet>

#include <algorithm>

namespace quillory {

const LocalDeletePurgeResult& LocalDeletePurgeResult::empty()
{
    // One shared instance, built on first use and living until the program ends, so the returned
    // reference stays valid.
    static const LocalDeletePurgeResult instance;
    return instance;
}

bool LocalDeletePurgeResult::hasAttachmentCleanup() const
{
    return std::any_of(attachmentPathsByDialogId.cbegin(), attachmentPathsByDialogId.cend(),
                       [](const QStringList& paths) { return !paths.isEmpty(); });
}

LocalDeletePurgeResult LocalDeletePurgeResult::merge(const LocalDeletePurgeResult& other) const
{
    // Prompts with empty path lists do not count as content, so they are dropped here.
    if (!hasAttachmentCleanup() && !other.hasAttachmentCleanup() && purgedEntities.empty() &&
        other.purgedEntities.empty()) {
        return empty();
    }
    LocalDeletePurgeResult merged = *this;
    for (auto it = other.attachmentPathsByDialogId.cbegin(); it != other.attachmentPathsByDialogId.cend(); ++it) {
        // A prompt not yet in the map starts with an empty list. [a] followed by [a, b] gives [a,
        // a, b].
        merged.attachmentPathsByDialogId[it.key()] += it.value();
    }
    // The set only answers whether an entity is already listed; the vector keeps the order.
    QSet<SyncEntityReference> seen(purgedEntities.cbegin(), purgedEntities.cend());
    for (const SyncEntityReference& entity : other.purgedEntities) {
        if (!seen.contains(entity)) {
            seen.insert(entity);
            merged.purgedEntities.push_back(entity);
        }
    }
    return merged;
}

} // namespace quillory
