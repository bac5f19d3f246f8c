#pragma once

#include <QString>

#include <optional>

namespace quillory {

// What opening the task or prompt of a sync alert came to: opened, or the message that says why not.
struct SyncConflictOpenOutcome {
    bool opened = false;
    // None when opened.
    std::optional<QString> message;

    static SyncConflictOpenOutcome openedItem() { return {true, std::nullopt}; }
    static SyncConflictOpenOutcome conversationMissing()
    {
        return {false, QStringLiteral("This task is no longer available locally.")};
    }
    static SyncConflictOpenOutcome dialogMissing()
    {
        return {false, QStringLiteral("This prompt is no longer available locally.")};
    }
    static SyncConflictOpenOutcome unsupportedType()
    {
        return {false, QStringLiteral("Open unavailable for this item type yet.")};
    }

    bool operator==(const SyncConflictOpenOutcome&) const = default;
};

} // namespace quillory
