/*
 * Checks how an edit is described as one changed stretch, and how stored ranges follow it. A delta
 * holds the start, the end in the old text and the end in the new text. It can be found by
 * comparing two texts or from the replacement alone, and both ways must agree.
 */
#include "core/utils/search_text_edit_delta.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(SearchTextEditDeltaTest, CommonPrefixAndChangedMiddle)
{
    EXPECT_EQ(SearchTextEditDelta::between(QStringLiteral("abc"), QStringLiteral("abXc")),
              (SearchTextEditDelta{2, 2, 3}));
    EXPECT_EQ(SearchTextEditDelta::between(QStringLiteral("abcd"), QStringLiteral("ad")),
              (SearchTextEditDelta{1, 3, 1}));
    // The common prefix is taken first, so in a run of equal letters the insertion is placed at
    // the end, at 3 and not at 0.
    EXPECT_EQ(SearchTextEditDelta::between(QStringLiteral("aaa"), QStringLiteral("aaaa")),
              (SearchTextEditDelta{3, 3, 4}));
    // Equal texts give no delta at all, not an empty one.
    EXPECT_FALSE(SearchTextEditDelta::between(QStringLiteral("same"), QStringLiteral("same")));
}

TEST(SearchTextEditDeltaTest, RangesFollowTheEdit)
{
    struct Case {
        const char* name;
        SearchTextEditDelta delta;
        SearchTextRange expected;
        bool extends;
    };
    const SearchTextRange range{10, 13};
    // An insertion that touches either edge stays outside the range but reports that it extends
    // it. A replacement covering the range leaves the new text, 8 to 9, in its place; a deletion
    // covering it leaves nothing, written as {-1, -1}.
    const std::vector<Case> cases = {
        {"insertion at the end stays outside", {13, 13, 14}, {10, 13}, true},
        {"insertion at the start pushes", {10, 10, 11}, {11, 14}, true},
        {"deletion inside shrinks", {11, 12, 11}, {10, 12}, false},
        {"replacement around it", {8, 15, 9}, {8, 9}, false},
        {"deletion swallows it", {5, 13, 5}, {-1, -1}, false},
    };
    for (const Case& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        EXPECT_EQ(scenario.delta.transformRange(range), scenario.expected);
        EXPECT_EQ(scenario.delta.extendsModifiedRange(range), scenario.extends);
    }
}

// Found from the replacement alone, the delta is the one comparing the whole texts gives, runs of
// equal units included: random edits of texts of two letters, which are mostly runs.
TEST(SearchTextEditDeltaTest, AReplacementGivesWhatComparingTheTextsGives)
{
    // The fixed seed repeats the same edits on each run, so a failure can be reproduced.
    QRandomGenerator random(57);
    const auto letters = [&random](int count) {
        QString text;
        for (int index = 0; index < count; ++index) {
            text += random.bounded(2) == 0 ? QLatin1Char('a') : QLatin1Char('b');
        }
        return text;
    };
    for (int round = 0; round < 5'000; ++round) {
        const QString before = letters(int(random.bounded(12)));
        // The upper bound is exclusive, so adding 1 allows an edit at the very end and keeps the
        // bound above zero for an empty text.
        const int start = int(random.bounded(int(before.size()) + 1));
        const int removed = int(random.bounded(int(before.size()) - start + 1));
        const QString inserted = letters(int(random.bounded(4)));
        QString after = before;
        after.replace(start, removed, inserted);
        const QString following = after.mid(start + inserted.size());
        // The text after the edit is needed because the delta can slide right. Deleting the first
        // letter of "aab" leaves "ab", and comparing the two gives {1, 2, 1}, although the edit
        // was made at 0. Past the end the answer is nullopt.
        const auto followingAt = [&following](int offset) {
            return offset < following.size() ? std::optional<QChar>(following.at(offset)) : std::nullopt;
        };
        ASSERT_EQ(
            SearchTextEditDelta::ofReplacement(start, QStringView(before).mid(start, removed), inserted, followingAt),
            SearchTextEditDelta::between(before, after))
            << qPrintable(before) << " -> " << qPrintable(after) << " at " << start;
    }
}

} // namespace
} // namespace quillory
