#pragma once

#include "application/services/editor/text_editing_value.h"

#include <optional>

namespace quillory {

// One change of the composer: the middle of the text that was replaced, with the selection and
// composing region before and after. Only the changed middle is kept, never a copy of the text.
struct TextEditDelta {
    int start = 0;
    QString removedText;
    QString insertedText;
    TextSelection selectionBefore;
    TextSelection selectionAfter;
    TextRange composingBefore;
    TextRange composingAfter;

    // The change from `oldValue` to `newValue`, or none when they are equal. A change of the
    // selection or composing region alone gives a delta whose texts are both empty.
    static std::optional<TextEditDelta> between(const TextEditingValue& oldValue, const TextEditingValue& newValue);

    // This delta ending in `selection` and `composing`.
    TextEditDelta copyWithTrailingState(const TextSelection& selection, const TextRange& composing) const;

    bool operator==(const TextEditDelta&) const = default;
};

} // namespace quillory
