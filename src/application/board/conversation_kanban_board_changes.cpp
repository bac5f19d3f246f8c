#include "application/board/conversation_kanban_board_changes.h"

#include "application/board/conversation_kanban_organizer.h"

namespace quillory {

std::optional<ConversationKanbanBoardChanges>
ConversationKanbanBoardChanges::of(const ConversationKanbanSummaryChanges& changes,
                                   const ConversationKanbanFilterCounts& counts,
                                   ConversationKanbanGroupingMode groupingMode)
{
    ConversationKanbanBoardChanges routed{.counts = counts};
    const auto route = [&](const std::vector<ConversationSummary>& summaries, bool leaving) {
        for (const ConversationSummary& summary : summaries) {
            routed.counts.follow(leaving ? &summary : nullptr, leaving ? nullptr : &summary);
            if (!ConversationKanbanFilterEngine::isVisible(summary, counts.filters)) {
                continue;
            }
            if (!ConversationKanbanOrganizer::followsInPlace(summary)) {
                return false;
            }
            ConversationKanbanSummaryChanges& column =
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
