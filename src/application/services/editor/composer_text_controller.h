#pragma once

#include "application/services/editor/edited_text.h"
#include "application/services/editor/text_edit_delta.h"
#include "application/services/editor/text_editing_value.h"
#include "application/services/editor/text_range.h"

#include <QList>
#include <QObject>

#include <deque>
#include <optional>
#include <vector>

namespace quillory {

// The prompt composer's model: the editing value (text, selection, composing region) that the
// composer field binds to, and the find-in-view matches that fall in it. Its value is the one
// truth about the composer's text; the field is a view of it. It keeps no undo of its own; the
// editor keeps one history per prompt and feeds it from changed(). How the text is drawn belongs
// to the view (ComposerTextSpanBuilder).
//
// A keystroke costs what it changes, not the length of the text: an edit goes in as a replacement
// (replaceText) and comes out as a delta (lastEdit, editsSince) that the field, the undo history,
// find-in-view and notepad's metrics follow. The text is an EditedText: the edits gather beside it
// and are put into it only when someone asks for the whole text or value, which costs the text's
// length once, and a copy of it (editedText) costs the edits, not the text. A listener that
// remembers textRevision() knows without comparing texts whether the text changed, and catches up
// from editsSince() with what it missed.
class ComposerTextController final : public QObject {
    Q_OBJECT

public:
    // The edits kept for listeners that catch up: at most this many, holding at most
    // kEditLogUnits of text between them (the newest one always).
    static constexpr int kEditLogEntries = 64;
    static constexpr qsizetype kEditLogUnits = 1 << 20;

    explicit ComposerTextController(QObject* parent = nullptr);

    // The whole value or text: the pending edits are put into the text first.
    const TextEditingValue& value() const;
    const QString& text() const;
    const TextSelection& selection() const { return selection_; }
    const TextRange& composing() const { return composing_; }
    // The text as it stands, to keep or hand on without putting it together.
    const EditedText& editedText() const { return text_; }
    int textLength() const { return text_.size(); }
    // Part of the text, without putting the edits into it; both ends clamped.
    QString textMid(int start, int length) const { return text_.mid(start, length); }

    // Moves with every change of the text (never back).
    quint64 textRevision() const { return textRevision_; }
    // The change of the last revision; none when the text was replaced whole (resetValue) or has
    // not changed yet.
    const TextEditDelta* lastEdit() const;
    // The changes from `revision` to now, oldest first (empty when none); none when they are no
    // longer kept or the text was replaced whole meanwhile: the text is then to be read anew.
    std::optional<std::vector<TextEditDelta>> editsSince(quint64 revision) const;

    // Takes `value`, announced only when it differs from the held one; a change of the text is
    // kept as the delta between the two texts (which costs the length of their common ends).
    void setValue(const TextEditingValue& value);
    // Takes `value` as a text of its own (another prompt): no delta is kept, so that the replaced
    // text is not held, and listeners read the new text whole.
    void resetValue(const TextEditingValue& value);
    // Takes the value of `other` (its text shared, its pending edits copied) without putting the
    // text together; announced unless it is the value already held.
    void takeValueOf(const ComposerTextController& other);
    // Replaces `removedLength` units at `start` (both clamped into the text) by `inserted`, with
    // `selection` and `composing` after it. Nothing is announced when neither the text nor the
    // selection nor the composing region changed.
    void replaceText(int start, int removedLength, const QString& inserted, const TextSelection& selection,
                     const TextRange& composing = TextRange::empty());
    // Makes the change `delta` again (a redo) or, `backward`, takes it back (an undo), as the
    // editor replays its history: through replaceText, so a text changed by other means since
    // never makes the replay fail.
    void replay(const TextEditDelta& delta, bool backward);
    void setSelection(const TextSelection& selection);

    const QList<TextRange>& highlightRanges() const { return highlightRanges_; }
    const QList<bool>& highlightModifiedFlags() const { return highlightModifiedFlags_; }
    std::optional<int> activeHighlightIndex() const { return activeHighlightIndex_; }
    // Takes the matches of the current search that fall in the composer: sorted ranges that do
    // not overlap, a flag per range for a match an edit has touched since the search ran, and the
    // position of the current match. Nothing happens when all three equal the held ones; the
    // change is announced only when `notify` is true (the composer field passes false when it
    // first attaches, so it does not react to its own set-up).
    void setSearchHighlights(const QList<TextRange>& ranges, std::optional<int> activeIndex,
                             const QList<bool>& modifiedFlags, bool notify);

    // A collapsed caret at `offset` clamped into the text; announced only when the selection moves.
    void moveCaretTo(int offset);

signals:
    // The value changed, or the highlights changed with notification asked for.
    void changed();

private:
    void logEdit(TextEditDelta delta);
    void forgetEdits();
    // Takes a text of its own, with no delta kept.
    void replaceWhole(const EditedText& text, const TextSelection& selection, const TextRange& composing);
    // The value handed out shares the text: it lets go before the text changes, so that putting
    // the edits in never has to copy it.
    void dropValue();

    EditedText text_;
    TextSelection selection_;
    TextRange composing_ = TextRange::empty();
    mutable std::optional<TextEditingValue> value_;
    quint64 textRevision_ = 0;
    // The edits that led to textRevision_, the last one last.
    std::deque<TextEditDelta> edits_;
    qsizetype editUnits_ = 0;
    QList<TextRange> highlightRanges_;
    QList<bool> highlightModifiedFlags_;
    std::optional<int> activeHighlightIndex_;
};

} // namespace quillory
