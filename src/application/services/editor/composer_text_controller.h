#pragma once

#include "application/services/editor/text_editing_value.h"
#include "application/services/editor/text_range.h"

#include <QList>
#include <QObject>

#include <optional>

namespace quillory {

// The prompt composer's model: the editing value (text, selection, composing region) that the
// composer field binds to, and the find-in-view matches that fall in it. Its value is the one
// truth about the composer's text; the field is a view of it. It keeps no undo of its own; the
// editor keeps one history per prompt and feeds it from changed(). How the text is drawn belongs
// to the view (ComposerTextSpanBuilder).
class ComposerTextController final : public QObject {
    Q_OBJECT

public:
    explicit ComposerTextController(QObject* parent = nullptr);

    const TextEditingValue& value() const { return value_; }
    const QString& text() const { return value_.text; }
    const TextSelection& selection() const { return value_.selection; }
    // Announces the new value only when it differs from the held one.
    void setValue(const TextEditingValue& value);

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
    TextEditingValue value_;
    QList<TextRange> highlightRanges_;
    QList<bool> highlightModifiedFlags_;
    std::optional<int> activeHighlightIndex_;
};

} // namespace quillory
