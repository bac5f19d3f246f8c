#pragma once

#include "application/services/editor/text_edit_group.h"

#include <QList>
#include <QtGlobal>

#include <optional>

namespace quillory {

// The undo and redo history of one prompt or unsaved draft in the composer. Keystrokes are
// coalesced into groups of at most half a second, so one undo takes back one burst of typing.
// The owner feeds it every change of the composer while its prompt is open (recordEdit,
// syncSelection, syncFromAppliedHistory), applies the groups that undo and redo give back, and
// parks the composer's value in it when the prompt is left, to show it again when the prompt is
// opened again. It holds the edits, never a copy of the text being typed. Nothing of it is stored.
class DialogEditHistory {
public:
    static constexpr int kMaxUndoGroups = 200;
    // A group never spans more than this from its first edit, and a pause this long ends it.
    static constexpr qint64 kGroupWindowMs = 500;

    // `protectsInitialEmptyState` is true for a freshly prepared draft: its first typing into
    // the empty composer cannot be undone back to nothing.
    DialogEditHistory(bool protectsInitialEmptyState, const TextEditingValue& initialValue);

    // Records one change of the text or composing region. `fromEmptyValue`: the text was empty
    // before it and nothing was being composed. `forcedBoundary` makes it start a group of its own;
    // `nowMs` is the time of the edit.
    void recordEdit(const TextEditDelta& delta, bool fromEmptyValue, bool forcedBoundary, qint64 nowMs);
    // Takes a caret or selection move: nothing is recorded, but with no redo pending the last
    // delta ends where the caret now is.
    void syncSelection(const TextSelection& selection, const TextRange& composing);
    // The owner has just applied a group from undo or redo.
    void syncFromAppliedHistory();
    // The next edit opens a new group.
    void resetCoalescing();

    bool canUndo() const;
    bool canRedo() const { return !redoGroups_.isEmpty(); }
    // The group to take back (apply backward), moved to the redo side; none when nothing can be
    // undone.
    std::optional<TextEditGroup> undo();
    // The group to replay (apply forward), moved back to the undo side; none when nothing can be
    // redone.
    std::optional<TextEditGroup> redo();

    bool protectsInitialEmptyState() const { return protectsInitialEmptyState_; }
    // The composer's value when its prompt was last left (or the initial value).
    const TextEditingValue& parkedValue() const { return parkedValue_; }
    void park(const TextEditingValue& value) { parkedValue_ = value; }
    // Oldest first.
    const QList<TextEditGroup>& undoGroups() const { return undoGroups_; }
    // The last one is redone first.
    const QList<TextEditGroup>& redoGroups() const { return redoGroups_; }

private:
    void clearTimeStamps();

    QList<TextEditGroup> undoGroups_;
    QList<TextEditGroup> redoGroups_;
    bool protectsInitialEmptyState_;
    TextEditingValue parkedValue_;
    std::optional<qint64> lastEditAtMs_;
    std::optional<qint64> groupStartedAtMs_;
};

} // namespace quillory
