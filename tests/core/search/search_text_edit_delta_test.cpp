#include "core/utils/search_text_edit_delta.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(SearchTextEditDeltaTest, CommonPrefixAndChangedMiddle)
{
    EXPECT_EQ(SearchTextEditDelta::between(QStringLiteral("abc"), QStringLiteral("abXc")),
              (SearchTextEditDelta{2, 2, 3}));
    EXPECT_EQ(SearchTextEditDelta::between(QStringLiteral("abcd"), QStringLiteral("ad")),
              (SearchTextEditDelta{1, 3, 1}));
    EXPECT_EQ(SearchTextEditDelta::between(QStringLiteral("aaa"), QStringLiteral("aaaa")),
              (SearchTextEditDelta{3, 3, 4}));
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

} // namespace
} // namespace quillory
