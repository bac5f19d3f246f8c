#pragma once

#include "domain/models/conversation_chronology_mixin.h"
#include "domain/models/conversation_list_fields.h"

#include <QString>

#include <optional>

namespace quillory {

// One visible task as the task lists order and show it.
struct ConversationListOrderRecord : ConversationListFields, ConversationChronologyMixin<ConversationListOrderRecord> {

    // "Conflict copy from <device>" on a copy that sync made, "Conflict copy" when the device has
    // no name; none on a task that is not a copy.
    std::optional<QString> conflictCopyLabel() const;

    bool operator==(const ConversationListOrderRecord&) const = default;
};

} // namespace quillory
