#include "application/services/editor/composer_text_controller.h"

#include <algorithm>

namespace quillory {

ComposerTextController::ComposerTextController(QObject* parent)
    : QObject(parent)
{
}

void ComposerTextController::setValue(const TextEditingValue& value)
{
    if (value == value_) {
        return;
    }
    value_ = value;
    emit changed();
}

void ComposerTextController::setSearchHighlights(const QList<TextRange>& ranges, std::optional<int> activeIndex,
                                                 const QList<bool>& modifiedFlags, bool notify)
{
    if (ranges == highlightRanges_ && modifiedFlags == highlightModifiedFlags_ &&
        activeIndex == activeHighlightIndex_) {
        return;
    }
    highlightRanges_ = ranges;
    highlightModifiedFlags_ = modifiedFlags;
    activeHighlightIndex_ = activeIndex;
    if (notify) {
        emit changed();
    }
}

void ComposerTextController::moveCaretTo(int offset)
{
    const TextSelection caret = TextSelection::collapsed(std::clamp(offset, 0, static_cast<int>(value_.text.size())));
    if (caret == value_.selection) {
        return;
    }
    setValue(value_.withSelection(caret));
}

} // namespace quillory
