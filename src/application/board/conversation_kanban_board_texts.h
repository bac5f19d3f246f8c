#pragma once

#include "application/board/conversation_kanban_filter_engine.h"
#include "application/board/conversation_kanban_layout.h"

#include <QString>

#include <optional>

namespace quillory {

// Which body the board shows, the first that applies.
enum class ConversationKanbanBoardBody { loading, empty, scopeEmpty, queryEmpty, columns };

// The board's words that depend on what it shows: the summary line under its title and the texts
// of its empty states.
class ConversationKanbanBoardTexts {
public:
    ConversationKanbanBoardTexts() = delete;

    static ConversationKanbanBoardBody bodyFor(bool isLoading, bool hasSummaries,
                                               const ConversationKanbanFilterCounts& counts);
    // "Showing 3 of 12 tasks · Alpha · DRAFT, OPEN"; "1 task" without a query, project or filter.
    // `projectLabel` only when a project is chosen.
    static QString summary(const ConversationKanbanFilterCounts& counts, const std::optional<QString>& projectLabel);
    // "Once tasks exist, this board will arrange them into status columns and priority sections."
    static QString emptyText(ConversationKanbanGroupingMode groupingMode);
    // "Nothing matches Alpha · DONE, REJECTED.", or the hint to adjust the filters.
    static QString scopeEmptyText(const ConversationKanbanFilters& filters, const std::optional<QString>& projectLabel);
    // "No tasks match "alpha"", the query trimmed.
    static QString queryEmptyTitle(const ConversationKanbanFilters& filters);
};

} // namespace quillory
