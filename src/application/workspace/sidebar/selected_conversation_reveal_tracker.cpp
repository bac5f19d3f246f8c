/*
 * Compares the open task's listing with the one from the previous update and turns a relevant
 * difference into a scroll request. The first update after a reset, or after another task opens,
 * has nothing to compare with and yields no request.
 */
#include "application/workspace/sidebar/selected_conversation_reveal_tracker.h"

#include <utility>

namespace quillory {

std::optional<SidebarRevealRequest>
SelectedConversationRevealTracker::update(const std::optional<Listed>& openTask,
                                          const std::optional<ConversationRevealSignal>& signal)
{
    if (!openTask) {
        // The handled sequence is kept, so closing and reopening a task does not revive an old
        // signal.
        last_.reset();
        return std::nullopt;
    }
    const std::optional<Listed> previous = std::exchange(last_, openTask);
    const bool sameTask = previous && previous->conversationId == openTask->conversationId;
    std::optional<SidebarRevealRequest> request;
    if (sameTask && previous->status != openTask->status && openTask->status != QLatin1String("DONE") &&
        openTask->status != QLatin1String("REJECTED")) {
        request = SidebarRevealRequest::navigation(openTask->conversationId);
    }
    // The autosave's request is made after the status one, and so is the one left pending.
    if (signal && signal->conversationId == openTask->conversationId && signal->sequence != handledSequence_ &&
        openTask->lastActivityAt >= signal->activityTimestamp) {
        // Marked as handled even when no scroll follows. Until the list shows activity at least as
        // late as the signal's, this is not reached and the signal stays open for a later update.
        handledSequence_ = signal->sequence;
        if (sameTask && previous->lastActivityAt != openTask->lastActivityAt &&
            previous->position != openTask->position) {
            request = SidebarRevealRequest::activityBump(openTask->conversationId);
        }
    }
    return request;
}

} // namespace quillory
