#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillory {

// The stored record of notepad mode's tabs: task ids in tab order and the active one. Stored as
// read; the mode controller trims and de-duplicates.
struct NotepadOpenTabsPreferences {
    QStringList conversationIds;
    std::optional<QString> activeConversationId;

    bool operator==(const NotepadOpenTabsPreferences&) const = default;
};

} // namespace quillory
