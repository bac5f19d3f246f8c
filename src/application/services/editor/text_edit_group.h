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

    // Makes the last delta end in `selection` and `composing`, so that a redo of this group puts
    // the caret where the user last left it.
    void syncTrailingState(const TextSelection& selection, const TextRange& composing);

    bool operator==(const TextEditGroup&) const = default;
};

} // namespace quillory
