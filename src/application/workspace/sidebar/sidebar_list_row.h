#pragma once

#include "application/workspace/sidebar/conversation_list_entry.h"
#include "domain/models/conversation_list_order_record.h"

#include <QString>

#include <memory>

namespace quillory {

// A record of the sidebar's list, shared between the list's held records, its kept order and the
// rows that show it: a delivery of new tasks then moves handles along those long lists instead
// of records, and a task's record is made once however many of them hold it. Shared records are
// never changed; a changed task gets a new one.
using SharedListRecord = std::shared_ptr<const ConversationListOrderRecord>;

// One row of the sidebar's list model: an entry under a key that stays the same while the entry
// means the same thing ("conversation:<id>", "status:<status>", "day:<day key>", and
// "priority:<n>" for the n-th priority separator), so the model moves rows rather than replacing
// them. A task row carries the list's record of its task; a change to it redraws the row.
struct SidebarListRow {
    QString key;
    ConversationListEntry entry;
    SharedListRecord record;

    // Rows are equal when they show the same: records compare by what they hold.
    bool operator==(const SidebarListRow& other) const
    {
        return key == other.key && entry == other.entry &&
               (record == other.record || (record && other.record && *record == *other.record));
    }
};

} // namespace quillory
