/*
 * Sorts a change of the task list into the board's columns. Each changed task is matched against
 * the filters and moves the counts; a visible one is also put in its column's `before` or `after`
 * list. The old states are routed ahead of the new ones, and one visible task that cannot be
 * followed in place ends the attempt without a result.
 */
#include "application/board/conversation_kanban_board_changes.h"

#include "application/board/conversation_kanban_organizer.h"

namespace quillory {

std::optional<ConversationKanbanBoardChanges>
ConversationKanbanBoardChanges::of(const ConversationSummaryChanges& changes,
                                   const ConversationKanbanFilterCounts& counts,
                                   ConversationKanbanGroupingMode groupingMode)
{
    ConversationKanbanBoardChanges routed{.counts = counts};
    const ConversationKanbanFilterMatcher matcher(counts.filters);
    const auto route = [&](const std::vector<ConversationSummary>& summaries, bool leaving) {
        for (const ConversationSummary& summary : summaries) {
            const ConversationKanbanFilterMatch match = matcher.match(summary);
            routed.counts.count(match, leaving ? -1 : 1);
            // Hidden tasks have already moved the counts here, so a task whose edit hides it
            // appears in `before` alone and its column only loses it.
            if (match != ConversationKanbanFilterMatch::visible) {
                continue;
            }
            if (!ConversationKanbanOrganizer::followsInPlace(summary)) {
                return false;
            }
            ConversationSummaryChanges& column =
                routed.columns[ConversationKanbanOrganizer::columnIdOf(summary, groupingMode)];
            (leaving ? column.before : column.after).push_back(summary);
        }
        return true;
    };
    if (!route(changes.before, true) || !route(changes.after, false)) {
        return std::nullopt;
    }
    return routed;
}

} // namespace quillory
