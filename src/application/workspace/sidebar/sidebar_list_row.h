#pragma once

#include "application/workspace/sidebar/conversation_list_entry.h"
#include "domain/models/conversation_list_order_record.h"

#include <QString>

#include <optional>

namespace quillory {

// One row of the sidebar's list model: an entry under a key that stays the same while the entry
// means the same thing ("conversation:<id>", "status:<status>", "day:<day key>", and
// "priority:<n>" for the n-th priority separator), so the model moves rows rather than replacing
// them. A task row carries the list's record of its task; a change to it redraws the row.
struct SidebarListRow {
    QString key;
    ConversationListEntry entry;
    std::optional<ConversationListOrderRecord> record;

    bool operator==(const SidebarListRow&) const = default;
};

} // namespace quillory
