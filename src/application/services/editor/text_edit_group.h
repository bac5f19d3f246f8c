#pragma once

#include "application/services/editor/text_edit_delta.h"

#include <QList>

namespace quillory {

// The edits that one undo step takes back: the deltas recorded within one burst of typing.
struct TextEditGroup {
    // The value before the first delta had empty text and nothing being composed.
    bool startedFromEmptyValue = false;
    // In the order recorded.
    QList<TextEditDelta> deltas;

    TextEditingValue applyForward(const TextEditingValue& current) const;
    TextEditingValue applyBackward(const TextEditingValue& current) const;
    // Makes the last delta end in the selection and composing region of `value`, so that a redo
    // of this group puts the caret where the user last left it.
    void syncTrailingState(const TextEditingValue& value);

    bool operator==(const TextEditGroup&) const = default;
};

} // namespace quillory
