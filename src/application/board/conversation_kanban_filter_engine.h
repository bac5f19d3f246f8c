#pragma once

#include "application/board/conversation_kanban_filter_matcher.h"
#include "application/board/conversation_kanban_filters.h"
#include "domain/models/conversation_summary.h"

#include <vector>

namespace quillory {

// How many of the board's tasks its filters let through, for its summary line and empty states.
struct ConversationKanbanFilterCounts {
    ConversationKanbanFilters filters;
    int totalCount = 0;
    // Of the chosen project and statuses.
    int scopedCount = 0;
    // Of the scope and matching the query.
    int visibleCount = 0;

    // One task more (`sign` 1) or less (-1), as far as it gets through the filters.
    void count(ConversationKanbanFilterMatch match, int sign);

    bool operator==(const ConversationKanbanFilterCounts&) const = default;
};

// The board's tasks after its filters, with the counts its summary line and empty states need.
// The tasks are those of the list filtered, pointed to where it holds them: a build of the board
// (its opening, a keystroke) copies none of its thousands of records.
struct ConversationKanbanFilterResult {
    ConversationKanbanFilters filters;
    // Every task given, before any filtering.
    int totalCount = 0;
    // Those of the chosen project and statuses, in input order.
    std::vector<const ConversationSummary*> scopedSummaries;
    // Those of the scope that also match the query, in input order.
    std::vector<const ConversationSummary*> visibleSummaries;

    ConversationKanbanFilterCounts counts() const;
};

// Narrows the board's tasks to a project and statuses, then to those whose title, notes, preview
// or project name contain the query (case-insensitive, white space collapsed, plain substring).
// Stateless: it runs on every rebuild of the board and keeps nothing between them.
class ConversationKanbanFilterEngine {
public:
    ConversationKanbanFilterEngine() = delete;

    // The result points into `summaries`, which must outlive it.
    static ConversationKanbanFilterResult apply(const std::vector<ConversationSummary>& summaries,
                                                const ConversationKanbanFilters& filters);
};

} // namespace quillory
