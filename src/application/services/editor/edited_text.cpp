/*
 * Folds the pending edits into the base text on demand and compares texts, cheapest checks first.
 */
#include "application/services/editor/edited_text.h"

namespace quillory {

const QString& EditedText::toString() const
{
    pending_.foldInto(base_);
    return base_;
}

bool EditedText::isSameCopyAs(const EditedText& other) const
{
    // Equal data pointers and sizes prove the base texts equal without reading them.
    return base_.constData() == other.base_.constData() && base_.size() == other.base_.size() &&
           pending_ == other.pending_;
}

bool EditedText::operator==(const EditedText& other) const
{
    if (size() != other.size()) {
        return false;
    }
    return isSameCopyAs(other) || toString() == other.toString();
}

} // namespace quillory
