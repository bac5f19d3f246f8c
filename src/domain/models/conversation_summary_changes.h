#pragma once

#include "domain/models/conversation_summary.h"

#include <vector>

namespace quillory {

// What changed between two readings of the tasks: the tasks that went or changed as they were, and
// those that came or changed as they are now. A changed task is in both.
struct ConversationSummaryChanges {
    std::vector<ConversationSummary> before;
    std::vector<ConversationSummary> after;

    bool empty() const { return before.empty() && after.empty(); }

    // Tasks are matched by id; both lists keep the order of the reading they come from.
    static ConversationSummaryChanges between(const std::vector<ConversationSummary>& previous,
                                              const std::vector<ConversationSummary>& next);

    bool operator==(const ConversationSummaryChanges&) const = default;
};

} // namespace quillory
