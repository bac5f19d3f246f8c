/*
 * Keeps a drag selection as an anchor and a cursor and turns it into an ordered range. Starting
 * sets both ends, extending moves the cursor alone, and the range is worked out against the
 * current text length on each request.
 */
#include "presentation/workspace/timeline/dialog_card_text_selection.h"

#include <algorithm>

namespace quillory {

void DialogCardTextSelection::start(const QString& dialogId, int offset)
{
    dialogId_ = dialogId;
    anchor_ = offset;
    cursor_ = offset;
}

void DialogCardTextSelection::extendTo(int offset)
{
    // Without a started selection there is no anchor to extend from, so the move is ignored.
    if (!dialogId_.isEmpty()) {
        cursor_ = offset;
    }
}

void DialogCardTextSelection::clear()
{
    dialogId_.clear();
    anchor_ = 0;
    cursor_ = 0;
}

std::optional<SearchTextRange> DialogCardTextSelection::rangeFor(const QString& dialogId, int length) const
{
    if (isEmpty() || dialogId != dialogId_) {
        return std::nullopt;
    }
    // The text may have changed under the selection since it was made.
    const int start = std::clamp(std::min(anchor_, cursor_), 0, length);
    const int end = std::clamp(std::max(anchor_, cursor_), 0, length);
    // Clamping can empty the range: offsets 12 and 5 give 5 to 8 in a text of 8 characters, but
    // nothing in one of 4.
    if (start == end) {
        return std::nullopt;
    }
    return SearchTextRange{start, end};
}

QString DialogCardTextSelection::textOf(const QString& shownText) const
{
    const std::optional<SearchTextRange> range = rangeFor(dialogId_, int(shownText.size()));
    return range.has_value() ? shownText.mid(range->start, range->end - range->start) : QString();
}

} // namespace quillory
