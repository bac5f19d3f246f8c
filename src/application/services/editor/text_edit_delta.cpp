/*
 * Finds the single stretch that differs between two editing values by trimming their common start
 * and then their common end. The selections and composing regions are carried over whole from both
 * values, and copyWithTrailingState can later replace the closing pair without touching the text
 * part.
 */
#include "application/services/editor/text_edit_delta.h"

#include <algorithm>

namespace quillory {

std::optional<TextEditDelta> TextEditDelta::between(const TextEditingValue& oldValue, const TextEditingValue& newValue)
{
    if (oldValue == newValue) {
        return std::nullopt;
    }
    const QString& oldText = oldValue.text;
    const QString& newText = newValue.text;
    const qsizetype oldLength = oldText.size();
    const qsizetype newLength = newText.size();

    qsizetype prefix = 0;
    const qsizetype shorter = std::min(oldLength, newLength);
    while (prefix < shorter && oldText[prefix] == newText[prefix]) {
        ++prefix;
    }
    // The suffix never reaches into the prefix of either text, so the changed middle is exact.
    qsizetype suffix = 0;
    // Both bounds matter when letters repeat. From "aa" to "aaa" the prefix is 2, which leaves no
    // old text for a suffix, so the delta inserts "a" at 2. Without the bounds the suffix would
    // count the same letters again and the removed length would fall below zero.
    while (suffix < oldLength - prefix && suffix < newLength - prefix &&
           oldText[oldLength - 1 - suffix] == newText[newLength - 1 - suffix]) {
        ++suffix;
    }

    TextEditDelta delta;
    delta.start = static_cast<int>(prefix);
    delta.removedText = oldText.mid(prefix, oldLength - suffix - prefix);
    delta.insertedText = newText.mid(prefix, newLength - suffix - prefix);
    delta.selectionBefore = oldValue.selection;
    delta.selectionAfter = newValue.selection;
    delta.composingBefore = oldValue.composing;
    delta.composingAfter = newValue.composing;
    return delta;
}

TextEditDelta TextEditDelta::copyWithTrailingState(const TextSelection& selection, const TextRange& composing) const
{
    TextEditDelta copy = *this;
    copy.selectionAfter = selection;
    copy.composingAfter = composing;
    return copy;
}

} // namespace quillory
