#pragma once

#include "application/board/conversation_kanban_filters.h"
#include "domain/models/conversation_summary.h"

#include <QString>

namespace quillory {

// How far a task gets through the board's filters.
enum class ConversationKanbanFilterMatch {
    // Of another project or status.
    outside,
    // Of the chosen project and statuses, not matching the query.
    scoped,
    // Of the scope and matching the query: on the board.
    visible,
};

// The board's filters asked task by task, with the query normalised and lowered once for every
// task asked about rather than per task.
class ConversationKanbanFilterMatcher {
public:
    explicit ConversationKanbanFilterMatcher(ConversationKanbanFilters filters);

    ConversationKanbanFilterMatch match(const ConversationSummary& summary) const;
    // Of the chosen project and statuses.
    bool isScoped(const ConversationSummary& summary) const;
    // Whether a task of the scope matches the query: its title, notes, preview or project name
    // contains it (case-insensitive, white space collapsed, plain substring).
    bool matchesQuery(const ConversationSummary& summary) const;

private:
    bool matchesText(const QString& text) const;

    ConversationKanbanFilters filters_;
    QString loweredQuery_;
};

} // namespace quillory
