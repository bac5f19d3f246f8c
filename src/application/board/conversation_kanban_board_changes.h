#pragma once

#include "application/board/conversation_kanban_filter_engine.h"
#include "application/board/conversation_kanban_layout.h"
#include "domain/models/conversation_summary_changes.h"

#include <QString>

#include <map>
#include <optional>

namespace quillory {

// The changed tasks of a board that the board shows, by the column they leave or come to.
struct ConversationKanbanBoardChanges {
    // The counts after the changes.
    ConversationKanbanFilterCounts counts;
    // Per column id: its visible tasks that went or changed as they were (`before`), and those that
    // came or changed as they are now (`after`).
    std::map<QString, ConversationSummaryChanges> columns;

    // What a board built for `counts` in a layout is to follow of `changes`; none when a task of a
    // status other than the five is among them (it makes a column or section of its own, placed
    // where the tasks first meet it, which only a build decides).
    static std::optional<ConversationKanbanBoardChanges> of(const ConversationSummaryChanges& changes,
                                                            const ConversationKanbanFilterCounts& counts,
                                                            ConversationKanbanGroupingMode groupingMode);
};

} // namespace quillory
