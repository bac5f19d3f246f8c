#pragma once

#include "domain/models/conversation_list_order_record.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace quillory {

// What a task tile shows that changes while the user types: the preview's wording and the count
// of open prompts. The list's shape does not depend on them, so they reach the tiles through this
// one cache, keyed by task id, and only the tiles whose details changed redraw.
struct ConversationTileDetails {
    // The preview as tiles show it (comparable, cut to 160 characters).
    QString previewText;
    qint64 openDialogCount = 0;

    bool operator==(const ConversationTileDetails&) const = default;
};

class ConversationTileDetailsCache {
public:
    // Takes the details of every listed task; answers the ids whose details changed (tasks that
    // left the list are forgotten and not reported).
    QStringList update(const std::vector<ConversationListOrderRecord>& records);
    // Takes the details of one listed task whose record changed; whether its details did.
    bool updateOne(const ConversationListOrderRecord& record);
    // None when the task is not listed.
    const ConversationTileDetails* find(const QString& conversationId) const;

private:
    struct Held {
        // The stored preview the details were made from: normalising only a changed one keeps a
        // rerun over a long list cheap.
        QString previewSource;
        ConversationTileDetails details;
    };
    // The details of `record`, the previous ones kept when its preview and count are the same.
    static Held refreshed(const ConversationListOrderRecord& record, const Held* previous);

    QHash<QString, Held> held_;
};

} // namespace quillory
