#pragma once

#include "core/utils/search_text_range.h"

#include <QString>

#include <optional>

namespace quillory {

// The text selected by dragging over one prompt card's text, in offsets of the text the card
// shows: where the press was (the anchor) and where the pointer is now. Only one card has a
// selection at a time; pressing anywhere else dismisses it.
class DialogCardTextSelection {
public:
    void start(const QString& dialogId, int offset);
    void extendTo(int offset);
    void clear();

    const QString& dialogId() const { return dialogId_; }
    bool isEmpty() const { return dialogId_.isEmpty() || anchor_ == cursor_; }
    // The selected range of that card's shown text of `length` characters; none for another
    // card or an empty selection.
    std::optional<SearchTextRange> rangeFor(const QString& dialogId, int length) const;
    // The selected characters of `shownText`, the card's shown text.
    QString textOf(const QString& shownText) const;

private:
    QString dialogId_;
    int anchor_ = 0;
    int cursor_ = 0;
};

} // namespace quillory
