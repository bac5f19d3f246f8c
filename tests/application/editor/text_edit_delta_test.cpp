/*
 * Checks how the difference between two composer values is computed and replayed. A table of text
 * pairs goes through the computation and then through a replay in each direction, which has to
 * give back the opposite value. The remaining tests cover equal values, which give no delta, and
 * deltas built by hand whose offsets do not fit the text.
 */
#include "application/services/editor/text_edit_delta.h"

#include "application/services/editor/composer_text_controller.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

// The composer's value after it replays `delta`, forward (redo) or backward (undo), as the editor
// replays its history: the offsets are clamped, so a text changed by other means never makes the
// replay fail.
TextEditingValue replayed(const TextEditingValue& current, const TextEditDelta& delta, bool backward = false)
{
    ComposerTextController composer;
    composer.resetValue(current);
    composer.replay(delta, backward);
    return composer.value();
}

// Here start is the length of the common prefix. From "a cat sat" to "a dog sat" the prefix "a "
// gives 2, the suffix " sat" is cut off, and "cat" and "dog" are left as removed and inserted.
struct BetweenCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    QString oldText;
    QString newText;
    int start;
    QString removed;
    QString inserted;
};

class TextEditDeltaBetweenTest : public ::testing::TestWithParam<BetweenCase> {};

TEST_P(TextEditDeltaBetweenTest, KeepsOnlyTheChangedMiddleAndReplaysBothWays)
{
    const BetweenCase& c = GetParam();
    // The old caret is at 0 and the new one at the end, so comparing whole values below also
    // checks that a replay restores the selection.
    const TextEditingValue oldValue = TextEditingValue::withCaret(c.oldText, 0);
    const TextEditingValue newValue = TextEditingValue::withCaret(c.newText, static_cast<int>(c.newText.size()));

    const auto delta = TextEditDelta::between(oldValue, newValue);
    ASSERT_TRUE(delta);
    EXPECT_EQ(delta->start, c.start);
    EXPECT_EQ(delta->removedText, c.removed);
    EXPECT_EQ(delta->insertedText, c.inserted);
    EXPECT_EQ(replayed(oldValue, *delta), newValue);
    EXPECT_EQ(replayed(newValue, *delta, true), oldValue);
}

// In RemoveRepeated the prefix takes the only letter of "a", which leaves nothing for a suffix, so
// "aa" is removed at 1. SameTextNewCaret still yields a delta because the caret moved; its prefix
// is the whole text, hence start 4.
INSTANTIATE_TEST_SUITE_P(Cases, TextEditDeltaBetweenTest,
                         ::testing::Values(BetweenCase{"Append", "ab", "abc", 2, "", "c"},
                                           BetweenCase{"InsertInMiddle", "ac", "abc", 1, "", "b"},
                                           BetweenCase{"DeleteInMiddle", "abc", "ac", 1, "b", ""},
                                           BetweenCase{"Replace", "a cat sat", "a dog sat", 2, "cat", "dog"},
                                           // The suffix never eats into the prefix: the repeated letter is the new one.
                                           BetweenCase{"RepeatedLetter", "aa", "aaa", 2, "", "a"},
                                           BetweenCase{"RemoveRepeated", "aaa", "a", 1, "aa", ""},
                                           BetweenCase{"FromEmpty", "", "hi", 0, "", "hi"},
                                           BetweenCase{"ToEmpty", "hi", "", 0, "hi", ""},
                                           BetweenCase{"SameTextNewCaret", "same", "same", 4, "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextEditDeltaTest, EqualValuesGiveNoDelta)
{
    // Text, selection and composing range all match; a different caret alone would already give a
    // delta.
    const TextEditingValue value = TextEditingValue::withCaret(QStringLiteral("x"), 1).withComposing({0, 1});
    EXPECT_FALSE(TextEditDelta::between(value, value));
}

TEST(TextEditDeltaTest, InvalidSelectionSurvivesClampingAndNegativeComposingBecomesEmpty)
{
    TextEditDelta delta;
    delta.start = 0;
    delta.insertedText = QStringLiteral("abc");
    // An offset of -1 marks an invalid selection and must come back as -1, not be clamped to 0.
    delta.selectionAfter = TextSelection{-1, -1, TextAffinity::upstream, false};
    // The negative start empties the whole range, although its end, 2, lies within "abc".
    delta.composingAfter = TextRange{-1, 2};

    const TextEditingValue applied = replayed(TextEditingValue{}, delta);
    EXPECT_EQ(applied.text, QStringLiteral("abc"));
    EXPECT_EQ(applied.selection, (TextSelection{-1, -1, TextAffinity::upstream, false}));
    EXPECT_EQ(applied.composing, TextRange::empty());
}

TEST(TextEditDeltaTest, ClampingKeepsAffinityAndDirection)
{
    TextEditDelta delta;
    delta.start = 0;
    delta.insertedText = QStringLiteral("ab");
    // The text is two long, so 9 becomes 2 while 1 stays. The first offset remains the larger,
    // which keeps the selection's backward direction.
    delta.selectionAfter = TextSelection{9, 1, TextAffinity::upstream, true};
    delta.composingAfter = TextRange{1, 9};

    const TextEditingValue applied = replayed(TextEditingValue{}, delta);
    EXPECT_EQ(applied.selection, (TextSelection{2, 1, TextAffinity::upstream, true}));
    EXPECT_EQ(applied.composing, (TextRange{1, 2}));
}

} // namespace
} // namespace quillory
