#pragma once

#include "domain/models/conversation_list_order_record.h"

#include <QString>

#include <vector>

namespace quillory {

// The tasks of one project as notepad mode's task bars show them, pinned ones first.
struct NotepadProjectTabGroup {
    QString projectId;
    QString label;
    std::vector<ConversationListOrderRecord> records;

    bool operator==(const NotepadProjectTabGroup&) const = default;
};

} // namespace quillory
