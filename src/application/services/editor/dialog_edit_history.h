#pragma once

#include "application/services/editor/text_edit_group.h"

#include <QList>
#include <QtGlobal>

#include <optional>

namespace quillory {

// The undo and redo history of one prompt or unsaved draft in the composer. Keystrokes are
// coalesced into groups of at most half a second, so one undo takes back one burst of typing.
// The owner feeds it every composer change (recordEdit, syncSelection or syncFromAppliedHistory)
// and applies the values that undo and redo give back. Nothing of it is stored.
class DialogEditHistory {
public:
    static constexpr int kMaxUndoGroups = 200;
    // A group never spans more than this from its first edit, and a pause this long ends it.
    static constexpr qint64 kGroupWindowMs = 500;

    // `protectsInitialEmptyState` is true for a freshly prepared draft: its first typing into
    // the empty composer cannot be undone back to nothing.
    DialogEditHistory(bool protectsInitialEmptyState, const TextEditingValue& initialValue);

    // Records the change from the last value seen to `value`. `forcedBoundary` makes it start a
    // group of its own; `nowMs` is the time of the edit.
    void recordEdit(const TextEditingValue& value, bool forcedBoundary, qint64 nowMs);
    // Takes a caret or selection move: nothing is recorded, but with no redo pending the last
    // delta ends where the caret now is.
    void syncSelection(const TextEditingValue& value);
    // Takes the value that the owner has just put into the composer from undo or redo.
    void syncFromAppliedHistory(const TextEditingValue& value);
    // The next edit opens a new group.
    void resetCoalescing();

    // Whether `value` differs from the last value seen in text or composing region (not only in
    // its selection).
    bool hasTextOrComposingChange(const TextEditingValue& value) const;

    bool canUndo() const;
    bool canRedo() const { return !redoGroups_.isEmpty(); }
    // The value to show after taking back the last group, or none when nothing can be undone.
    std::optional<TextEditingValue> undo();
    // The value to show after replaying the last undone group, or none.
    std::optional<TextEditingValue> redo();

    bool protectsInitialEmptyState() const { return protectsInitialEmptyState_; }
    const TextEditingValue& lastValue() const { return lastValue_; }
    // Oldest first.
    const QList<TextEditGroup>& undoGroups() const { return undoGroups_; }
    // The last one is redone first.
    const QList<TextEditGroup>& redoGroups() const { return redoGroups_; }

private:
    void clearTimeStamps();

    QList<TextEditGroup> undoGroups_;
    QList<TextEditGroup> redoGroups_;
    bool protectsInitialEmptyState_;
    TextEditingValue lastValue_;
    std::optional<qint64> lastEditAtMs_;
    std::optional<qint64> groupStartedAtMs_;
};

} // namespace quillory
