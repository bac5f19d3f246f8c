/*
 * Checks the text, caret and search highlights held by a composer controller, and when it signals
 * a change. Where the signal of the starting value must not count, the spy is attached after that
 * value is set. Text edits advance a revision and are logged as deltas, so a listener that
 * remembers a revision can ask for the edits since then. An empty list means it is up to date,
 * while no list means it must read the text whole.
 */
#include "application/services/editor/composer_text_controller.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(ComposerTextControllerTest, SettingTheSameHighlightsTwiceNotifiesOnce)
{
    ComposerTextController controller;
    QSignalSpy changed(&controller, &ComposerTextController::changed);

    controller.setSearchHighlights({{0, 1}}, 0, {false}, true);
    controller.setSearchHighlights({{0, 1}}, 0, {false}, true);
    EXPECT_EQ(changed.count(), 1);

    // Held without notifying when asked not to.
    controller.setSearchHighlights({{0, 1}}, std::nullopt, {false}, false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(controller.activeHighlightIndex(), std::nullopt);

    // The modified flags alone differ from the held state, and that is enough for a second signal.
    controller.setSearchHighlights({{0, 1}}, std::nullopt, {true}, true);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(controller.highlightModifiedFlags(), QList<bool>{true});
}

TEST(ComposerTextControllerTest, MoveCaretClampsAndNotifiesOnlyWhenTheSelectionMoves)
{
    ComposerTextController controller;
    controller.setValue(TextEditingValue::withCaret(QStringLiteral("abc"), 1));
    QSignalSpy changed(&controller, &ComposerTextController::changed);

    controller.moveCaretTo(1);
    EXPECT_EQ(changed.count(), 0);

    // Past the end the caret lands at the length, 99 becoming 3; a negative offset becomes 0.
    controller.moveCaretTo(99);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(controller.selection(), TextSelection::collapsed(3));

    controller.moveCaretTo(-4);
    EXPECT_EQ(controller.selection(), TextSelection::collapsed(0));

    // Setting the value already held is silent, so the count stays at the two moves made above.
    controller.setValue(controller.value());
    EXPECT_EQ(changed.count(), 2);
}

TEST(ComposerTextControllerTest, AnEditIsKeptAsTheDeltaItMade)
{
    ComposerTextController controller;
    controller.setValue(TextEditingValue::withCaret(QStringLiteral("fix the bug"), 3));
    const quint64 before = controller.textRevision();
    QSignalSpy changed(&controller, &ComposerTextController::changed);

    // Takes "the", three units from offset 4, out and puts "a" in, with the caret behind it at 5.
    // One call gives one signal and one revision step.
    controller.replaceText(4, 3, QStringLiteral("a"), TextSelection::collapsed(5));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(controller.text(), QStringLiteral("fix a bug"));
    EXPECT_EQ(controller.textRevision(), before + 1);
    const TextEditDelta* edit = controller.lastEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->start, 4);
    EXPECT_EQ(edit->removedText, QStringLiteral("the"));
    EXPECT_EQ(edit->insertedText, QStringLiteral("a"));
    EXPECT_EQ(edit->selectionBefore, TextSelection::collapsed(3));
    EXPECT_EQ(edit->selectionAfter, TextSelection::collapsed(5));

    // The same characters again move only the caret; a caret move leaves the revision.
    controller.replaceText(4, 1, QStringLiteral("a"), TextSelection::collapsed(4));
    controller.setSelection(TextSelection::collapsed(0));
    // Three signals but one revision step: the edit, the caret to 4, the caret to 0.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(controller.textRevision(), before + 1);

    const std::optional<std::vector<TextEditDelta>> since = controller.editsSince(before);
    ASSERT_TRUE(since);
    ASSERT_EQ(since->size(), 1u);
    EXPECT_EQ(since->front(), *edit);
    // Asking from the current revision gives an empty list, not nullopt.
    EXPECT_EQ(controller.editsSince(controller.textRevision()), std::vector<TextEditDelta>());
}

TEST(ComposerTextControllerTest, ListenersCatchUpUntilTheTextIsReplacedWholeOrTheLogMovesOn)
{
    ComposerTextController controller;
    controller.setValue(TextEditingValue::withCaret(QStringLiteral("a"), 1));
    const quint64 start = controller.textRevision();
    controller.replaceText(1, 0, QStringLiteral("b"), TextSelection::collapsed(2));
    // The whole value is set, yet it is logged as its difference from "ab", an insertion of "c",
    // so listeners can still follow.
    controller.setValue(TextEditingValue::withCaret(QStringLiteral("abc"), 3));
    const std::optional<std::vector<TextEditDelta>> both = controller.editsSince(start);
    ASSERT_TRUE(both);
    ASSERT_EQ(both->size(), 2u);
    EXPECT_EQ(both->back().insertedText, QStringLiteral("c"));

    // Another prompt's text: nothing to follow, the new text is read whole.
    const quint64 beforeReset = controller.textRevision();
    controller.resetValue(TextEditingValue::withCaret(QStringLiteral("other"), 0));
    EXPECT_FALSE(controller.editsSince(beforeReset));
    EXPECT_EQ(controller.lastEdit(), nullptr);

    const quint64 afterReset = controller.textRevision();
    // The bound is inclusive, so this makes one more edit than the log holds. With a log of 3 it
    // would make 4: catching up from afterReset needs 4 and fails, while from one revision later
    // it needs 3 and works.
    for (int index = 0; index <= ComposerTextController::kEditLogEntries; ++index) {
        controller.replaceText(0, 0, QStringLiteral("x"), TextSelection::collapsed(1));
    }
    EXPECT_FALSE(controller.editsSince(afterReset)) << "the oldest edit is no longer kept";
    EXPECT_TRUE(controller.editsSince(afterReset + 1));
}

TEST(ComposerTextControllerTest, TakingAnotherComposersValueSharesItsText)
{
    ComposerTextController source;
    source.setValue(TextEditingValue::withCaret(QString(100'000, QLatin1Char('x')), 0));
    source.replaceText(50'000, 1, QStringLiteral("y"), TextSelection::collapsed(50'001));
    ComposerTextController copy;
    QSignalSpy changed(&copy, &ComposerTextController::changed);

    copy.takeValueOf(source);
    EXPECT_EQ(changed.count(), 1);
    // Equal characters would not be enough here: both must hold the same copy, so the 100,000
    // characters are not duplicated.
    EXPECT_TRUE(copy.editedText().isSameCopyAs(source.editedText()));
    EXPECT_EQ(copy.selection(), TextSelection::collapsed(50'001));
    copy.takeValueOf(source);
    EXPECT_EQ(changed.count(), 1) << "the same value again";

    source.replaceText(0, 0, QStringLiteral("z"), TextSelection::collapsed(1));
    copy.takeValueOf(source);
    // The "z" now stands before the old first "x"; the full comparison below also covers the "y"
    // pushed to 50,001.
    EXPECT_EQ(copy.textMid(0, 2), QStringLiteral("zx"));
    EXPECT_EQ(copy.text(), source.text());
}

} // namespace
} // namespace quillory
