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
        if (held != held_.constEnd() && held->previewSource == record.previewText &&
            held->details.openDialogCount == record.openDialogCount) {
            next.insert(record.id, *held);
            continue;
        }
        Held fresh{record.previewText,
                   ConversationTileDetails{TextNormalizer::previewText(record.previewText), record.openDialogCount}};
        if (held == held_.constEnd() || !(held->details == fresh.details)) {
            changed.append(record.id);
        }
        next.insert(record.id, std::move(fresh));
    }
    held_ = std::move(next);
    return changed;
}

const ConversationTileDetails* ConversationTileDetailsCache::find(const QString& conversationId) const
{
    const auto found = held_.constFind(conversationId);
    return found == held_.constEnd() ? nullptr : &found->details;
}

} // namespace quillory
