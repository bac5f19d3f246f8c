/*
 * Holds the composer's text, selection, composing range and search highlights, and announces
 * changes through one signal. Text changes also raise a revision and go into a bounded edit log,
 * so a reader that remembers its revision can fetch just the edits since then, or learns that it
 * must take the whole text. Small edits pass through replaceText, while whole replacements by
 * another text empty the log. The combined value is built on demand and dropped whenever the text
 * changes.
 */
#include "application/services/editor/composer_text_controller.h"

#include <algorithm>

namespace quillory {

ComposerTextController::ComposerTextController(QObject* parent)
    : QObject(parent)
{
}

// The value is built on first use and then kept. The returned reference points into that cache, so
// it must not be held across a call that drops it.
const TextEditingValue& ComposerTextController::value() const
{
    if (!value_) {
        value_ = TextEditingValue{text_.toString(), selection_, composing_};
    }
    return *value_;
}

const QString& ComposerTextController::text() const
{
    return text_.toString();
}

void ComposerTextController::dropValue()
{
    value_.reset();
}

const TextEditDelta* ComposerTextController::lastEdit() const
{
    return edits_.empty() ? nullptr : &edits_.back();
}

std::optional<std::vector<TextEditDelta>> ComposerTextController::editsSince(quint64 revision) const
{
    // The log covers the steps from oldest up to textRevision_. At revision 10 with 3 edits,
    // oldest is 7: asking from 8 gives the last 2 edits, from 10 an empty list, and from 6 or 11
    // none.
    const quint64 oldest = textRevision_ - quint64(edits_.size());
    if (revision > textRevision_ || revision < oldest) {
        return std::nullopt;
    }
    return std::vector<TextEditDelta>(edits_.begin() + qsizetype(revision - oldest), edits_.end());
}

void ComposerTextController::logEdit(TextEditDelta delta)
{
    ++textRevision_;
    editUnits_ += delta.removedText.size() + delta.insertedText.size();
    edits_.push_back(std::move(delta));
    // The oldest edits go first until both limits hold. The newest one stays even if it alone
    // exceeds the unit limit, so lastEdit still has it.
    while (edits_.size() > 1 && (edits_.size() > size_t(kEditLogEntries) || editUnits_ > kEditLogUnits)) {
        editUnits_ -= edits_.front().removedText.size() + edits_.front().insertedText.size();
        edits_.pop_front();
    }
}

void ComposerTextController::forgetEdits()
{
    // Raising the revision while emptying the log makes oldest equal to the new revision, so
    // editsSince answers none to every earlier reader instead of an incomplete list.
    ++textRevision_;
    edits_.clear();
    editUnits_ = 0;
}

void ComposerTextController::setValue(const TextEditingValue& value)
{
    const TextEditingValue& held = this->value();
    // Equal when shared without reading them; otherwise the texts' common ends are read once.
    const bool sameText = value.text == held.text;
    if (sameText && value.selection == selection_ && value.composing == composing_) {
        return;
    }
    // Must come before dropValue, because held refers to the cached value that dropValue destroys.
    // A change of selection or composing alone gives no delta and leaves the revision as it was.
    std::optional<TextEditDelta> delta = sameText ? std::nullopt : TextEditDelta::between(held, value);
    dropValue();
    text_ = value.text;
    selection_ = value.selection;
    composing_ = value.composing;
    if (delta) {
        logEdit(std::move(*delta));
    }
    emit changed();
}

void ComposerTextController::resetValue(const TextEditingValue& value)
{
    replaceWhole(EditedText(value.text), value.selection, value.composing);
}

void ComposerTextController::takeValueOf(const ComposerTextController& other)
{
    if (&other != this) {
        replaceWhole(other.text_, other.selection_, other.composing_);
    }
}

void ComposerTextController::replaceWhole(const EditedText& text, const TextSelection& selection,
                                          const TextRange& composing)
{
    const bool sameText = text_ == text;
    if (sameText && selection == selection_ && composing == composing_) {
        return;
    }
    dropValue();
    text_ = text;
    selection_ = selection;
    composing_ = composing;
    // With equal text the log still describes how it came about, so only a real change of text
    // discards it.
    if (!sameText) {
        forgetEdits();
    }
    emit changed();
}

void ComposerTextController::replaceText(int start, int removedLength, const QString& inserted,
                                         const TextSelection& selection, const TextRange& composing)
{
    const int length = textLength();
    // Out-of-range input is cut to the text. With length 10, start 8, 5 units removed and "abc"
    // inserted, from is 8, to is 10 and the new length is 11.
    const int from = std::clamp(start, 0, length);
    const int to = std::clamp(from + std::max(removedLength, 0), from, length);
    const int newLength = length - (to - from) + int(inserted.size());
    TextEditDelta delta;
    delta.start = from;
    delta.selectionBefore = selection_;
    delta.composingBefore = composing_;
    // The new marks refer to the text after the edit, so they are clamped to the new length and
    // not the current one.
    delta.selectionAfter = selection.clampedTo(newLength);
    delta.composingAfter = composing.clampedTo(newLength);
    const bool movesText = to > from || !inserted.isEmpty();
    const bool movesMarks = delta.selectionAfter != selection_ || delta.composingAfter != composing_;
    if (!movesText && !movesMarks) {
        return;
    }
    dropValue();
    selection_ = delta.selectionAfter;
    composing_ = delta.composingAfter;
    if (movesText) {
        delta.removedText = text_.replace(from, to - from, inserted);
        delta.insertedText = inserted;
    }
    // Replacing characters with the same ones is not logged and does not raise the revision. The
    // signal is then sent only if the selection or composing range moved.
    if (delta.removedText != delta.insertedText) {
        logEdit(std::move(delta));
    } else if (!movesMarks) {
        // The same characters again.
        return;
    }
    emit changed();
}

void ComposerTextController::replay(const TextEditDelta& delta, bool backward)
{
    // Going backward swaps the two texts: where "cat" became "horse", 5 units are removed and
    // "cat" is put back with the earlier selection. Either direction goes through replaceText, so
    // a replay is logged as a new edit with its own revision.
    if (backward) {
        replaceText(delta.start, int(delta.insertedText.size()), delta.removedText, delta.selectionBefore,
                    delta.composingBefore);
    } else {
        replaceText(delta.start, int(delta.removedText.size()), delta.insertedText, delta.selectionAfter,
                    delta.composingAfter);
    }
}

void ComposerTextController::setSelection(const TextSelection& selection)
{
    if (selection == selection_) {
        return;
    }
    selection_ = selection;
    // The cached value is patched in place, so moving the caret does not force the whole text to
    // be built again.
    if (value_) {
        value_->selection = selection;
    }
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
    // Without notify the highlights are stored silently, and a later call with the same ones
    // returns early without a signal even if it asks for one.
    if (notify) {
        emit changed();
    }
}

void ComposerTextController::moveCaretTo(int offset)
{
    // setSelection takes its argument as given, so the offset is limited here: in a text of length
    // 12, -3 becomes 0 and 50 becomes 12.
    setSelection(TextSelection::collapsed(std::clamp(offset, 0, textLength())));
}

} // namespace quillory
