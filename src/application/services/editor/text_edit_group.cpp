/*
 * Gives a group's last delta a later closing selection and composing region; a group without
 * deltas stays as it is.
 */
#include "application/services/editor/text_edit_group.h"

namespace quillory {

void TextEditGroup::syncTrailingState(const TextSelection& selection, const TextRange& composing)
{
    if (!deltas.isEmpty()) {
        deltas.last() = deltas.last().copyWithTrailingState(selection, composing);
    }
}

} // namespace quillory
