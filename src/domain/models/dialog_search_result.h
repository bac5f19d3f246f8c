#pragma once

#include <QString>

#include <optional>

namespace quillory {

// One hit of the search box on a prompt, or on a task as a whole (no prompt id). The order of a
// result list is its ranking; the preview may hold "<mark>" and "</mark>" around matched words.
struct DialogSearchResult {
    std::optional<QString> dialogId;
    QString conversationId;
    // The stored title, or "Untitled task" when it is missing or empty.
    QString conversationTitle;
    // The task's status code, not the prompt's.
    QString status;
    QString projectName;
    QString preview;

    // What lists, highlights and result tiles key a hit by.
    QString stableKey() const
    {
        return dialogId ? QStringLiteral("dialog:") + *dialogId : QStringLiteral("conversation:") + conversationId;
    }

    bool operator==(const DialogSearchResult&) const = default;
};

} // namespace quillory
