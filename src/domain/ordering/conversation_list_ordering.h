#pragma once

#include "domain/models/conversation_list_order_record.h"
#include "domain/ordering/conversation_list_ordering_mode.h"

#include <vector>

namespace quillory {

// The display order of a task list: every task together with its conflict copies, the packs in
// the order the mode asks for and the members of each pack sorted the same way in both modes.
class ConversationListOrdering {
public:
    ConversationListOrdering() = delete;

    // Every input record exactly once.
    static std::vector<ConversationListOrderRecord> order(const std::vector<ConversationListOrderRecord>& records,
                                                          ConversationListOrderingMode mode);
    // Whether `left` comes before `right` in the classic order, each a task without conflict
    // copies (a pack of its own): where a new task goes in a list ordered so.
    static bool classicBefore(const ConversationListOrderRecord& left, const ConversationListOrderRecord& right);
};

} // namespace quillory
