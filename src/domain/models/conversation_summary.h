#pragma once

#include "domain/models/conversation_chronology_mixin.h"
#include "domain/models/conversation_list_fields.h"

#include <QString>

#include <optional>

namespace quillory {

// One visible task together with its project's name, as the sidebar, the board and a task tile
// show it. `derivedTitle` is the title to show ("Untitled task" when the task has none);
// `rawTitle` is the stored title, unchanged.
struct ConversationSummary : ConversationListFields, ConversationChronologyMixin<ConversationSummary> {
    QString projectName;
    std::optional<QString> rawTitle;

    // The stored title without surrounding white space, or "Untitled task" when that leaves nothing.
    QString explicitTitleOrFallback() const;
    // The same rule for any stored task title.
    static QString titleOrFallback(const std::optional<QString>& storedTitle);

    bool operator==(const ConversationSummary&) const = default;
};

} // namespace quillory
