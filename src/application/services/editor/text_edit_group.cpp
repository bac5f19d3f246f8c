#include "application/services/editor/text_edit_group.h"

namespace quillory {

TextEditingValue TextEditGroup::applyForward(const TextEditingValue& current) const
{
    TextEditingValue value = current;
    for (const TextEditDelta& delta : deltas) {
        value = delta.applyForward(value);
    }
    return value;
}

TextEditingValue TextEditGroup::applyBackward(const TextEditingValue& current) const
{
    TextEditingValue value = current;
    for (auto it = deltas.crbegin(); it != deltas.crend(); ++it) {
        value = it->applyBackward(value);
    }
    return value;
}

void TextEditGroup::syncTrailingState(const TextEditingValue& value)
{
    if (!deltas.isEmpty()) {
        deltas.last() = deltas.last().copyWithTrailingState(value);
    }
}

} // namespace quillory
