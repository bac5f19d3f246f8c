/*
 * Keeps a live attachment query for each recently requested dialog and hands out the latest rows.
 * watch() opens the queries that are missing, stamps each requested entry from a rising counter
 * and then drops the oldest ones. A result fills its entry and emits changed() with the dialog's
 * id; the lookups read what has arrived and start no query.
 */
#include "application/workspace/pane/dialog_attachment_feed.h"

#include "infrastructure/repositories/attachment_repository.h"

#include <QPointer>

#include <algorithm>

namespace quillory {

DialogAttachmentFeed::DialogAttachmentFeed(AttachmentRepository& repository, QObject* parent)
    : QObject(parent)
    , repository_(repository)
{
}

DialogAttachmentFeed::~DialogAttachmentFeed() = default;

void DialogAttachmentFeed::watch(const QStringList& dialogIds)
{
    for (const QString& dialogId : dialogIds) {
        // In the order given: of prompts asked for together, the first in view go first.
        ++tick_;
        std::shared_ptr<Entry>& entry = entries_[dialogId];
        if (entry == nullptr) {
            entry = std::make_shared<Entry>();
            // The entry may be dropped before its first result; the watch goes with it and its
            // results are dropped, but the weak pointer keeps a late call harmless.
            std::weak_ptr<Entry> weak = entry;
            QPointer<DialogAttachmentFeed> self(this);
            entry->watch = repository_.watchAttachments(dialogId, [self, weak, dialogId](const auto& rows) {
                const std::shared_ptr<Entry> target = weak.lock();
                if (self.isNull() || target == nullptr) {
                    return;
                }
                target->rows = rows;
                emit self->changed(dialogId);
            });
        }
        entry->lastAsked = tick_;
    }
    // A request larger than kReserve is kept whole: its entries carry the newest stamps, so older
    // ones go first.
    dropOldest(std::max<int>(kReserve, int(dialogIds.size())));
}

void DialogAttachmentFeed::dropOldest(int keep)
{
    if (entries_.size() <= keep) {
        return;
    }
    std::vector<std::pair<quint64, QString>> byAge;
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
        byAge.emplace_back(it.value()->lastAsked, it.key());
    }
    std::sort(byAge.begin(), byAge.end());
    // With 5 entries and keep at 3, the 2 with the lowest stamps go, and their watches with them.
    const std::size_t drop = byAge.size() - std::size_t(keep);
    for (std::size_t i = 0; i < drop; ++i) {
        entries_.remove(byAge[i].second);
    }
}

const std::vector<Attachment>* DialogAttachmentFeed::attachmentsOf(const QString& dialogId) const
{
    const auto found = entries_.constFind(dialogId);
    // Null means not watched or not answered yet; a dialog without attachments gives an empty
    // vector instead.
    if (found == entries_.cend() || !found.value()->rows.has_value()) {
        return nullptr;
    }
    return &*found.value()->rows;
}

std::optional<Attachment> DialogAttachmentFeed::attachmentById(const QString& attachmentId) const
{
    for (const std::shared_ptr<Entry>& entry : entries_) {
        if (!entry->rows.has_value()) {
            continue;
        }
        for (const Attachment& attachment : *entry->rows) {
            if (attachment.id == attachmentId) {
                // Returned as a copy, which stays valid when the entry is refreshed or dropped.
                return attachment;
            }
        }
    }
    return std::nullopt;
}

} // namespace quillory
