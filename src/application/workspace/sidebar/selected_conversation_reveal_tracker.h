#pragma once

#include "application/services/editor/conversation_reveal_signal.h"
#include "application/workspace/sidebar/sidebar_reveal_request.h"

#include <QString>

#include <optional>

namespace quillory {

// Follows the open task across rebuilds of the task list and asks for it to be scrolled into
// view when the list moved it without the user scrolling:
// - its status changed to another working status (a task that finishes or is rejected is not
//   followed into its group);
// - an autosave bumped its activity and the list already shows the bump at a new position. Each
//   reveal signal of the editor is handled at most once, and that reveal does not scroll when
//   the task is still fully in view.
// It forgets the task whenever none is open or the open task is not listed.
class SelectedConversationRevealTracker {
public:
    struct Listed {
        QString conversationId;
        QString status;
        qint64 lastActivityAt = 0;
        // Its place among the listed tasks.
        int position = 0;
    };

    // After every rebuild of the list: the open task as listed (none when not listed or none is
    // open) and the editor's latest reveal signal. The request to make pending, if any.
    std::optional<SidebarRevealRequest> update(const std::optional<Listed>& openTask,
                                               const std::optional<ConversationRevealSignal>& signal);

    // The task followed since the last update, if any.
    std::optional<QString> trackedConversationId() const
    {
        return last_ ? std::optional<QString>(last_->conversationId) : std::nullopt;
    }

private:
    std::optional<Listed> last_;
    std::optional<qint64> handledSequence_;
};

} // namespace quillory
