#pragma once

#include "application/services/editor/text_range.h"
#include "application/services/editor/text_selection.h"

#include <QString>

namespace quillory {

// What an editing field holds: its text, its selection and the region an input method is still
// composing. Offsets count UTF-16 units.
struct TextEditingValue {
    QString text;
    TextSelection selection;
    TextRange composing;

    // The text with a collapsed caret at `caretOffset` and nothing being composed.
    static TextEditingValue withCaret(const QString& text, int caretOffset)
    {
        return {text, TextSelection::collapsed(caretOffset), TextRange::empty()};
    }

    // A composing region that can be drawn over this text.
    bool isComposingRangeValid() const
    {
        return composing.isValid() && composing.isNormalized() && composing.end <= text.size();
    }

    TextEditingValue withText(const QString& newText) const { return {newText, selection, composing}; }
    TextEditingValue withSelection(const TextSelection& newSelection) const { return {text, newSelection, composing}; }
    TextEditingValue withComposing(const TextRange& newComposing) const { return {text, selection, newComposing}; }

    bool operator==(const TextEditingValue&) const = default;
};

} // namespace quillory
