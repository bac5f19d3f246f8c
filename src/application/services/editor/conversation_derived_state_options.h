#pragma once

#include <QString>

#include <optional>

namespace quillory {

// What the derived-state run does for a task after an edit of its prompts.
struct ConversationDerivedStateOptions {
    // The task's new update and activity time.
    std::optional<qint64> activityTimestamp;
    // The task's status before the edit: when the edit turns it to "OPEN" or "EXECUTING", the
    // task moves to the top of recent activity (and activityTimestamp is not applied).
    std::optional<QString> moveConversationToTopOnStatusTransitionFrom;
    // The edit and its upkeep in one transaction; otherwise the edit commits first.
    bool runActionInTransaction = true;
    // Whether the task's activity change is recorded for sync.
    bool syncActivityMutation = true;
    // Re-derive the task's status from its prompts (an edit that can change a prompt's status or
    // its set of prompts).
    bool deriveStatusFromDialogs = false;
};

} // namespace quillory
