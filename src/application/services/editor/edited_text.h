#pragma once

#include "application/services/editor/pending_text_window.h"

#include <QString>

#include <utility>

namespace quillory {

// A text that takes edits at the cost of the edit, however long it is: the edits gather in a window
// beside the text (PendingTextWindow) and are put into it only when the text is asked for whole.
// Copies share the text and copy only the window, so a copy handed to another holder, or to a
// worker thread, costs the window too; each copy puts its own edits together when asked, without
// touching the others.
class EditedText {
public:
    EditedText() = default;
    // Implicit, so that a plain text stands where an edited one is asked for.
    EditedText(QString text)
        : base_(std::move(text))
    {
    }

    int size() const { return pending_.lengthOver(base_); }
    bool isEmpty() const { return size() == 0; }
    // The whole text: the pending edits are put into it first, which costs its length once.
    const QString& toString() const;
    // `length` units from `position`, both clamped into the text, without putting it together.
    QString mid(int position, int length) const { return pending_.midOver(base_, position, length); }
    // Replaces `length` units at `position` (the caller clamps both) by `replacement`; answers the
    // units replaced.
    QString replace(int position, int length, const QString& replacement)
    {
        return pending_.replaceOver(base_, position, length, replacement);
    }

    // Hands `visit` the text in order, in a few stretches (QStringView), without putting it together:
    // a reader on another thread walks a copy without copying the text.
    template <typename Visit> void forEachPiece(Visit&& visit) const
    {
        pending_.forEachPieceOver(base_, std::forward<Visit>(visit));
    }

    // Equal texts; decided without reading either whole when both are the same copy.
    bool operator==(const EditedText& other) const;
    // The same text object with the same edits: what a copy that took no edit of its own is.
    bool isSameCopyAs(const EditedText& other) const;

private:
    mutable QString base_;
    mutable PendingTextWindow pending_;
};

} // namespace quillory
