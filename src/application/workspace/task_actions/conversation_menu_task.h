#pragma once

#include "domain/records/conversations_table.h"

#include <QString>

namespace quillory {

// What the task menu and its dialogs show about one task, read fresh from its row: the list's
// rows leave out the notes and counts, which the menu needs.
struct ConversationMenuTask {
    QString id;
    QString projectId;
    QString status;
    // As lists show it: the explicit title, else the derived one.
    QString title;
    QString taskNotes;
    bool pinned = false;
    int priority = 3;
    qint64 dialogCount = 0;

    static ConversationMenuTask fromConversation(const Conversation& row);

    bool operator==(const ConversationMenuTask&) const = default;
};

} // namespace quillory
