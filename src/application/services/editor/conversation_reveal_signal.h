#pragma once

#include "application/services/editor/conversation_reveal_reason.h"

#include <QString>

namespace quillory {

// A request to the task list to scroll a task into view. The list reacts to each sequence
// number once, so the same task can be revealed again later.
struct ConversationRevealSignal {
    // Strictly increasing per editor, from 1.
    qint64 sequence = 0;
    QString conversationId;
    ConversationRevealReason reason = ConversationRevealReason::autosaveActivityBump;
    // The activity time the task was given (milliseconds since the epoch).
    qint64 activityTimestamp = 0;

    bool operator==(const ConversationRevealSignal&) const = default;
};

} // namespace quillory
