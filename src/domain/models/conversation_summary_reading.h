#pragma once

#include "domain/models/conversation_summary_changes.h"

#include <memory>
#include <vector>

namespace quillory {

// One reading of every task's summary, with what changed since the reading before it (nothing for
// the first). The list is shared, never copied: the thread that read it and every holder see the
// same immutable tasks.
struct ConversationSummaryReading {
    std::shared_ptr<const std::vector<ConversationSummary>> summaries;
    ConversationSummaryChanges changes;

    bool operator==(const ConversationSummaryReading&) const = default;
};

} // namespace quillory
