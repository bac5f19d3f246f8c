#pragma once

#include <QString>

#include <optional>

namespace quillory {

// One hit of the search box on a prompt, or on a task as a whole (no prompt id). The order of a
// result list is its ranking; the preview may hold "<mark>" and "</mark>" around matched words.
//
// A hit of the full-text index comes without its preview: shaping an excerpt of every prompt of a
// search that finds most of the library would cost many times the search. It carries the index
// row instead, from which SearchQueries::searchDialogPreviews reads the excerpts of the hits a
// list shows.
struct DialogSearchResult {
    std::optional<QString> dialogId;
    QString conversationId;
    // The stored title, or "Untitled task" when it is missing or empty.
    QString conversationTitle;
    // The task's status code, not the prompt's.
    QString status;
    QString projectName;
    QString preview;
    // The hit's row in the full-text index, whose preview is read when a list shows it; 0 for a
    // hit that carries its preview (task hits, case-sensitive and literal scans).
    qint64 indexRow = 0;

    bool previewFromIndex() const { return indexRow != 0; }

    // What lists, highlights and result tiles key a hit by.
    QString stableKey() const
    {
        return dialogId ? QStringLiteral("dialog:") + *dialogId : QStringLiteral("conversation:") + conversationId;
    }

    bool operator==(const DialogSearchResult&) const = default;
};

} // namespace quillory
