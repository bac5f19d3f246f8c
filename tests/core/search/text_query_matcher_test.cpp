/*
 * Runs one table of texts and queries through the matcher, for literal, whole-word and regular
 * expression searches. Expected ranges are half-open and count UTF-16 units of the original text,
 * so case folding must not shift them. An invalid pattern yields an error message and no ranges
 * instead of an exception.
 */
#include "core/utils/text_query_matcher.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

// One table row. The texts are UTF-16 literals that end at their null terminator, so a row cannot
// contain a null character.
struct Case {
    const char* name;
    const char16_t* text;
    const char16_t* query;
    TextQueryMatchOptions options;
    QList<SearchTextRange> ranges;
    bool invalid = false;
};

class TextQueryMatcherTest : public ::testing::TestWithParam<Case> {};

TEST_P(TextQueryMatcherTest, Matches)
{
    const Case& scenario = GetParam();
    const TextQueryMatchResult result = TextQueryMatcher::findMatches(
        QString::fromUtf16(scenario.text), scenario.options, QString::fromUtf16(scenario.query));
    EXPECT_EQ(result.ranges, scenario.ranges);
    EXPECT_EQ(result.error.has_value(), scenario.invalid);
    if (scenario.invalid) {
        EXPECT_EQ(*result.error, QStringLiteral("Invalid regular expression"));
    }
}

// With no option set, a search is literal and ignores case; the constants below switch on one
// option apiece.
constexpr TextQueryMatchOptions kLiteral{};
constexpr TextQueryMatchOptions kWhole{.wholeWord = true};
constexpr TextQueryMatchOptions kCase{.caseSensitive = true};
constexpr TextQueryMatchOptions kRegex{.regex = true};

INSTANTIATE_TEST_SUITE_P(
    Cases, TextQueryMatcherTest,
    ::testing::Values(
        Case{"spaces only", u"a b", u"   ", kLiteral, {}}, Case{"spaces only regex", u"a b", u"  ", kRegex, {}},
        Case{"overlapping", u"aaaa", u"aa", kLiteral, {{0, 2}, {1, 3}, {2, 4}}},
        Case{"overlapping whole word", u"aaaa", u"aa", kWhole, {}},
        Case{"whole word neighbours", u"cat, concat cat_x cat1 cat\u00E9 cat", u"cat", kWhole, {{0, 3}, {28, 31}}},
        Case{"case folded", u"xAB", u"ab", kLiteral, {{1, 3}}}, Case{"case kept", u"xAB", u"ab", kCase, {}},
        Case{"dotted capital I keeps offsets", u"\u0130\u0130 ab", u"ab", kLiteral, {{3, 5}}},
        // The whole-word test reads the original units, not the folded ones.
        Case{"whole word after dotted capital I", u"\u0130ab ab", u"ab", kWhole, {{4, 6}}},
        Case{"invalid pattern", u"abc", u"(", kRegex, {}, true},
        Case{"empty matches dropped", u"baa", u"a*", kRegex, {{1, 3}}},
        Case{"anchor per line", u"ab\nab", u"^a", kRegex, {{0, 1}, {3, 4}}},
        Case{"dot matches line break", u"a\nb", u"a.b", kRegex, {{0, 3}}},
        // The browsers' dialect where PCRE2 would differ.
        Case{"dollar before CR LF", u"a\r\nb a", u"a$", kRegex, {{0, 1}, {5, 6}}},
        Case{"dollar before a lone CR", u"a\rb", u"a$", kRegex, {{0, 1}}},
        Case{"caret after a lone CR", u"x\rb", u"^b", kRegex, {{2, 3}}},
        Case{"digit class is ASCII", u"\u0661\u06623", u"\\d+", kRegex, {{2, 3}}},
        Case{"word class is ASCII", u"h\u00E9llo", u"\\w+", kRegex, {{0, 1}, {2, 5}}},
        Case{"word boundary is ASCII", u"\u00E9x x", u"\\bx", kRegex, {{1, 2}, {3, 4}}},
        Case{"space class takes Unicode spaces", u"a\u00A0b\u2003c d", u"\\s", kRegex, {{1, 2}, {3, 4}, {5, 6}}},
        Case{"non-space class skips them", u"a\u00A0b", u"\\S", kRegex, {{0, 1}, {2, 3}}},
        Case{"space class inside brackets", u"a\u00A0b", u"[\\sb]", kRegex, {{1, 2}, {2, 3}}},
        Case{"bracket first in a class", u"a]\u00A0", u"[]\\s]+", kRegex, {{1, 3}}},
        Case{"quoted run stays literal", u"x\\sy a", u"\\Q\\s\\E", kRegex, {{1, 3}}},
        Case{"case folding beyond ASCII", u"\u00C9t\u00E9", u"\u00E9", kRegex, {{0, 1}, {2, 3}}},
        Case{"case kept beyond ASCII", u"\u00C9t\u00E9", u"\u00E9", {.regex = true, .caseSensitive = true}, {{2, 3}}}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name = info.param.name;
        // GoogleTest accepts just letters, digits and underscores here and needs unique names, so
        // two cases must differ in more than punctuation. The cast matters because isalnum is
        // undefined for negative values.
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

} // namespace
} // namespace quillory
