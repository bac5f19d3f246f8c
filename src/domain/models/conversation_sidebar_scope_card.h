#pragma once

#include <QString>

namespace quillory {

// What the sidebar's quick search needs of one visible task.
struct ConversationSidebarScopeCard {
    QString id;
    QString projectId;
    QString derivedTitle;
    QString previewText;

    bool operator==(const ConversationSidebarScopeCard&) const = default;
};

} // namespace quillory
