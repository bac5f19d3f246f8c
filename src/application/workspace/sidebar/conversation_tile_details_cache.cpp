/*
 * Keeps the prepared preview and open prompt count per task id, and tells callers which tiles they
 * need to redraw. A full update builds a fresh table and swaps it in, while a single update edits
 * the table in place. Both go through refreshed(), which reuses the held details where it can.
 */
#include "application/workspace/sidebar/conversation_tile_details_cache.h"

#include "core/utils/text_normalizer.h"

namespace quillory {

QStringList ConversationTileDetailsCache::update(const std::vector<ConversationListOrderRecord>& records)
{
    QHash<QString, Held> next;
    next.reserve(qsizetype(records.size()));
    QStringList changed;
    for (const ConversationListOrderRecord& record : records) {
        const auto held = held_.constFind(record.id);
        const Held* previous = held == held_.constEnd() ? nullptr : &*held;
        Held current = refreshed(record, previous);
        // Compares the prepared details, not the raw text: two stored previews that normalise to
        // the same wording count as unchanged.
        if (!previous || !(previous->details == current.details)) {
            changed.append(record.id);
        }
        next.insert(record.id, std::move(current));
    }
    // Replacing the whole table is what forgets tasks absent from `records`.
    held_ = std::move(next);
    return changed;
}

bool ConversationTileDetailsCache::updateOne(const ConversationListOrderRecord& record)
{
    const auto held = held_.find(record.id);
    if (held == held_.end()) {
        // An id not held before is added and counts as changed.
        held_.insert(record.id, refreshed(record, nullptr));
        return true;
    }
    Held current = refreshed(record, &*held);
    const bool changed = !(current.details == held->details);
    *held = std::move(current);
    return changed;
}

ConversationTileDetailsCache::Held ConversationTileDetailsCache::refreshed(const ConversationListOrderRecord& record,
                                                                           const Held* previous)
{
    if (previous && previous->previewSource == record.previewText &&
        previous->details.openDialogCount == record.openDialogCount) {
        return *previous;
    }
    return Held{record.previewText,
                ConversationTileDetails{TextNormalizer::previewText(record.previewText), record.openDialogCount}};
}

// The pointer leads into the table, so it must not be kept across an update.
const ConversationTileDetails* ConversationTileDetailsCache::find(const QString& conversationId) const
{
    const auto found = held_.constFind(conversationId);
    return found == held_.constEnd() ? nullptr : &found->details;
}

} // namespace quillory
