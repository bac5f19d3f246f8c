/*
 * Exercises undo and redo of composer text, recorded as groups of deltas. Typist plays the
 * editor's part: it works out the delta between the old and the new value, hands it to the history
 * with the manual clock's time, and then puts the new value into a real composer. The history only
 * hands groups back, so Typist replays them in the composer and then reports that they were
 * applied. The checks compare the sizes of the groups and the value the composer ends with.
 */
#include "application/services/editor/dialog_edit_history.h"

#include "application/services/editor/composer_text_controller.h"

#include "support/manual_clock.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

// A composer over a history, the way the editor feeds it: every change goes in as the delta it
// made, undo and redo replay the groups they hand back through the composer's replacement.
class Typist {
public:
    Typist(DialogEditHistory& history, testing::ManualClock& clock)
        : history_(history)
        , clock_(clock)
    {
        // Starting from the value the history holds means the first delta is taken against the
        // same text the history was created with.
        composer_.resetValue(history.parkedValue());
    }

    const TextEditingValue& value() const { return composer_.value(); }

    // One character per keystroke, caret at the end.
    void typeAt(qint64 atMs, const QString& characters, bool forcedBoundary = false)
    {
        clock_.setNowMs(atMs);
        const QString text = composer_.text() + characters;
        change(TextEditingValue::withCaret(text, static_cast<int>(text.size())), forcedBoundary);
    }

    void change(const TextEditingValue& next, bool forcedBoundary = false)
    {
        // This refers into the composer, so the delta and the empty check need to be done before
        // setValue replaces the value below.
        const TextEditingValue& value = composer_.value();
        if (const std::optional<TextEditDelta> delta = TextEditDelta::between(value, next)) {
            // The flag says that the text was empty and nothing was being composed before this
            // edit. A history that protects a fresh draft needs it to recognise the first burst.
            history_.recordEdit(*delta, value.text.isEmpty() && value.composing.isCollapsed(), forcedBoundary,
                                clock_.nowMs());
        }
        composer_.setValue(next);
    }

    void moveSelection(const TextSelection& selection)
    {
        composer_.setSelection(selection);
        history_.syncSelection(selection, composer_.composing());
    }

    std::optional<TextEditingValue> undo()
    {
        const std::optional<TextEditGroup> group = history_.undo();
        if (!group) {
            return std::nullopt;
        }
        // Later deltas were made on the text the earlier ones left behind, so they have to be
        // taken back in reverse order.
        for (auto delta = group->deltas.crbegin(); delta != group->deltas.crend(); ++delta) {
            composer_.replay(*delta, true);
        }
        // The replays bypass change, so they are not recorded as new edits. The history is told
        // once, after the whole group is in the composer.
        history_.syncFromAppliedHistory();
        return composer_.value();
    }

    std::optional<TextEditingValue> redo()
    {
        const std::optional<TextEditGroup> group = history_.redo();
        if (!group) {
            return std::nullopt;
        }
        // Redo repeats the edits as they were made, so the order is forward here.
        for (const TextEditDelta& delta : group->deltas) {
            composer_.replay(delta, false);
        }
        history_.syncFromAppliedHistory();
        return composer_.value();
    }

private:
    DialogEditHistory& history_;
    testing::ManualClock& clock_;
    ComposerTextController composer_;
};

// Lists the undo groups from the oldest to the newest by their number of deltas. One typeAt call
// is one delta, however many characters it adds.
QList<qsizetype> groupSizes(const DialogEditHistory& history)
{
    QList<qsizetype> sizes;
    for (const TextEditGroup& group : history.undoGroups()) {
        sizes.append(group.deltas.size());
    }
    return sizes;
}

TEST(DialogEditHistoryTest, KeystrokesEveryHundredMillisecondsGroupByHalfSecondFromEachGroupStart)
{
    testing::ManualClock clock(0);
    DialogEditHistory history(false, TextEditingValue::withCaret(QString(), 0));
    Typist typist(history, clock);
    const QString letters = QStringLiteral("abcdefghijklm");
    for (int i = 0; i <= 12; ++i) {
        typist.typeAt(i * 100, letters.mid(i, 1));
    }

    // Groups start at 0, 500 and 1,000 ms.
    EXPECT_EQ(groupSizes(history), (QList<qsizetype>{5, 5, 3}));

    // The last group holds k, l and m, typed from 1,000 to 1,200 ms. Undoing it leaves the ten
    // characters of the first two groups and the caret behind them.
    const auto undone = typist.undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->text, QStringLiteral("abcdefghij"));
    EXPECT_EQ(undone->selection, TextSelection::collapsed(10));
}

struct PauseCase {
    const char* name;
    QList<qint64> keystrokesAtMs;
    QList<qsizetype> expectedGroupSizes;
};

class DialogEditHistoryPauseTest : public ::testing::TestWithParam<PauseCase> {};

TEST_P(DialogEditHistoryPauseTest, GroupsKeystrokes)
{
    testing::ManualClock clock(0);
    DialogEditHistory history(false, TextEditingValue::withCaret(QString(), 0));
    Typist typist(history, clock);
    for (const qint64 at : GetParam().keystrokesAtMs) {
        typist.typeAt(at, QStringLiteral("x"));
    }
    EXPECT_EQ(groupSizes(history), GetParam().expectedGroupSizes);
}

// The window runs from a group's first keystroke, and 500 ms already lies outside it. With 0, 300
// and 500, the last pause is just 200 ms, but the group is 500 ms old, so a new one starts. With
// 0, 600, 700 and 1300, the group begun at 600 takes in 700 and is too old at 1300.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogEditHistoryPauseTest,
    ::testing::Values(PauseCase{"PauseOf499Joins", {0, 499}, {2}}, PauseCase{"PauseOf500Splits", {0, 500}, {1, 1}},
                      PauseCase{"GroupOlderThanWindowSplitsDespiteShortPause", {0, 300, 500}, {2, 1}},
                      PauseCase{"ShortPausesInsideWindowJoin", {0, 250, 499}, {3}},
                      PauseCase{"LongPauseAfterNewGroup", {0, 600, 700, 1300}, {1, 2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DialogEditHistoryTest, ForcedBoundaryStartsGroupWithinTheWindow)
{
    testing::ManualClock clock(0);
    DialogEditHistory history(false, TextEditingValue::withCaret(QString(), 0));
    Typist typist(history, clock);
    typist.typeAt(0, QStringLiteral("a"));
    typist.typeAt(10, QStringLiteral("snippet"), true);
    // Not forced and 10 ms after the snippet, so it joins the group the snippet opened. The sizes
    // are therefore 1 and 2, not 1, 1 and 1.
    typist.typeAt(20, QStringLiteral("b"));

    EXPECT_EQ(groupSizes(history), (QList<qsizetype>{1, 2}));
}

TEST(DialogEditHistoryTest, TwoHundredAndFirstGroupDropsTheOldest)
{
    testing::ManualClock clock(0);
    DialogEditHistory history(false, TextEditingValue::withCaret(QString(), 0));
    Typist typist(history, clock);
    // A second between keystrokes gives each one its own group, so 201 of them exceed the limit by
    // one.
    for (int i = 0; i < 201; ++i) {
        typist.typeAt(i * 1000, QStringLiteral("x"));
    }
    ASSERT_EQ(history.undoGroups().size(), DialogEditHistory::kMaxUndoGroups);

    for (int i = 0; i < DialogEditHistory::kMaxUndoGroups; ++i) {
        ASSERT_TRUE(typist.undo()) << "undo " << i;
    }
    // The first keystroke's group is gone, so its character stays.
    EXPECT_EQ(typist.value().text, QStringLiteral("x"));
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(typist.undo());
}

TEST(DialogEditHistoryTest, FirstBurstIntoFreshEmptyDraftCannotBeUndone)
{
    testing::ManualClock clock(0);
    // The first argument asks for the initial empty state to be protected, so undo cannot empty
    // the draft again after its first burst.
    DialogEditHistory history(true, TextEditingValue::withCaret(QString(), 0));
    Typist typist(history, clock);
    typist.typeAt(0, QStringLiteral("a"));
    typist.typeAt(50, QStringLiteral("b"));
    typist.typeAt(100, QStringLiteral("c"));

    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(typist.undo());
    EXPECT_EQ(typist.value().text, QStringLiteral("abc"));

    // Outside the first burst's window, so this keystroke is an ordinary group. Undoing it returns
    // to "abc", which is as far back as undo goes.
    typist.typeAt(2000, QStringLiteral("d"));
    EXPECT_TRUE(history.canUndo());
    const auto undone = typist.undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->text, QStringLiteral("abc"));
    EXPECT_FALSE(history.canUndo());
}

TEST(DialogEditHistoryTest, UnprotectedOrSeededStartCanBeUndoneToItsFirstValue)
{
    struct Case {
        const char* name;
        bool protectsInitialEmptyState;
        QString initialText;
    };
    // Protection needs both the flag and an empty start. Each case lacks one of the two, so the
    // first edit can be undone.
    for (const Case& c : {Case{"loaded empty prompt", false, QString()},
                          Case{"draft seeded with snippets", true, QStringLiteral("\n\nseed")}}) {
        testing::ManualClock clock(0);
        DialogEditHistory history(c.protectsInitialEmptyState, TextEditingValue::withCaret(c.initialText, 0));
        Typist typist(history, clock);
        // typeAt appends at the end wherever the caret is, so for the seeded text undo has to
        // bring the caret back to 0 from what was recorded.
        typist.typeAt(0, QStringLiteral("abc"));

        EXPECT_TRUE(history.canUndo()) << c.name;
        const auto undone = typist.undo();
        ASSERT_TRUE(undone) << c.name;
        EXPECT_EQ(undone->text, c.initialText) << c.name;
        EXPECT_EQ(undone->selection, TextSelection::collapsed(0)) << c.name;
    }
}

TEST(DialogEditHistoryTest, RedoReplaysUndoneGroupsAndAnEditEmptiesTheRedoList)
{
    testing::ManualClock clock(0);
    DialogEditHistory history(false, TextEditingValue::withCaret(QString(), 0));
    Typist typist(history, clock);
    typist.typeAt(0, QStringLiteral("one"));
    typist.typeAt(1000, QStringLiteral(" two"));
    typist.typeAt(2000, QStringLiteral(" three"));

    ASSERT_TRUE(typist.undo());
    ASSERT_TRUE(typist.undo());
    EXPECT_EQ(typist.value().text, QStringLiteral("one"));

    const auto redone = typist.redo();
    ASSERT_TRUE(redone);
    EXPECT_EQ(*redone, TextEditingValue::withCaret(QStringLiteral("one two"), 7));
    EXPECT_TRUE(history.canRedo());

    // Right after a redo, even a quick keystroke starts a group of its own.
    typist.typeAt(2010, QStringLiteral("!"));
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(typist.redo());
    // The groups are "one", " two" and "!". The undone " three" is gone for good, because the new
    // edit emptied the redo list.
    EXPECT_EQ(groupSizes(history), (QList<qsizetype>{1, 1, 1}));
    EXPECT_EQ(typist.undo()->text, QStringLiteral("one two"));
}

TEST(DialogEditHistoryTest, SelectionMoveWithoutPendingRedoIsWhereRedoPutsTheCaret)
{
    testing::ManualClock clock(0);
    DialogEditHistory history(false, TextEditingValue::withCaret(QString(), 0));
    Typist typist(history, clock);
    typist.typeAt(0, QStringLiteral("hello"));

    // With nothing to redo, the move is written into the newest recorded edit without adding a
    // group. Redo then restores the selection from 1 to 3 and not the caret at 5, where typing had
    // left it.
    typist.moveSelection({1, 3, TextAffinity::downstream, false});
    const TextEditingValue moved = typist.value();
    EXPECT_EQ(groupSizes(history), (QList<qsizetype>{1}));

    ASSERT_TRUE(typist.undo());
    EXPECT_EQ(typist.redo(), moved);
}

TEST(DialogEditHistoryTest, SelectionMoveWithPendingRedoLeavesTheRecordedDeltasAlone)
{
    testing::ManualClock clock(0);
    DialogEditHistory history(false, TextEditingValue::withCaret(QString(), 0));
    Typist typist(history, clock);
    typist.typeAt(0, QStringLiteral("one"));
    typist.typeAt(1000, QStringLiteral(" two"));
    ASSERT_TRUE(typist.undo());
    const QList<TextEditGroup> undoBefore = history.undoGroups();
    const QList<TextEditGroup> redoBefore = history.redoGroups();

    // Here the caret moves in the composer alone. Redoing " two" still ends with the caret at 7,
    // as recorded when it was typed.
    typist.moveSelection(TextSelection::collapsed(0));

    EXPECT_EQ(history.undoGroups(), undoBefore);
    EXPECT_EQ(history.redoGroups(), redoBefore);
    EXPECT_EQ(typist.redo(), TextEditingValue::withCaret(QStringLiteral("one two"), 7));
}

TEST(DialogEditHistoryTest, SelectionMoveKeepsTheRunningGroupOpen)
{
    testing::ManualClock clock(0);
    DialogEditHistory history(false, TextEditingValue::withCaret(QString(), 0));
    Typist typist(history, clock);
    typist.typeAt(0, QStringLiteral("ab"));
    typist.moveSelection(TextSelection::collapsed(2));
    // Still within the window of the group begun at 0 ms. The selection report in between must not
    // close that group, so both deltas end up in one.
    typist.typeAt(100, QStringLiteral("c"));

    EXPECT_EQ(groupSizes(history), (QList<qsizetype>{2}));
}

TEST(DialogEditHistoryTest, ComposingRangeChangeAloneIsRecordedAsAnEdit)
{
    testing::ManualClock clock(0);
    const TextEditingValue typed = TextEditingValue::withCaret(QStringLiteral("ni"), 2);
    DialogEditHistory history(false, typed);
    Typist typist(history, clock);
    // The text stays "ni" and only the composing range changes. The delta has nothing removed and
    // nothing inserted, but it still makes a group, so undo can restore the earlier range.
    typist.change(typed.withComposing({0, 2}));

    ASSERT_EQ(history.undoGroups().size(), 1);
    const TextEditDelta& delta = history.undoGroups().first().deltas.first();
    EXPECT_TRUE(delta.removedText.isEmpty());
    EXPECT_TRUE(delta.insertedText.isEmpty());
    EXPECT_EQ(delta.composingBefore, TextRange::empty());
    EXPECT_EQ(delta.composingAfter, TextRange(0, 2));
    EXPECT_EQ(typist.undo(), typed);
}

} // namespace
} // namespace quillory
