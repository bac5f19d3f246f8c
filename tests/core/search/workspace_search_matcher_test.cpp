/*
 * Checks how a search query becomes highlighted ranges. A case table drives findAllMatches through
 * plain, case-sensitive, whole-word and regex searches; the tests after it cover the steps around
 * that: classing a query, splitting it into chunks, matching chunks across fields and reading
 * marked previews. Ranges exclude their end and count UTF-16 units of the original text, so any
 * folding of the text must not shift positions.
 */
#include "core/utils/workspace_search_matcher.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Ranges = QList<SearchTextRange>;

struct FindAllCase {
    const char* name;
    const char16_t* text;
    const char16_t* query;
    WorkspaceSearchMatchOptions options;
    Ranges expected;
};

class FindAllMatchesTest : public ::testing::TestWithParam<FindAllCase> {};

TEST_P(FindAllMatchesTest, RangesOfTheQueryInTheOriginalText)
{
    const FindAllCase& scenario = GetParam();
    EXPECT_EQ(WorkspaceSearchMatcher::findAllMatches(QString::fromUtf16(scenario.text), scenario.options,
                                                     QString::fromUtf16(scenario.query)),
              scenario.expected);
}

constexpr WorkspaceSearchMatchOptions kPlainSearch{};
// Designated initializers leave the other options at their defaults, so this and the next two each
// set one flag on top of what kPlainSearch uses.
constexpr WorkspaceSearchMatchOptions kCaseSearch{.caseSensitive = true};
constexpr WorkspaceSearchMatchOptions kWholeWordSearch{.wholeWord = true};
constexpr WorkspaceSearchMatchOptions kRegexSearch{.regex = true};

// Some expectations need a second look. foo-bar gives one range, {0, 7}, which spans the space
// before barista; ++ in a+++b overlaps itself and gives both {1, 3} and {2, 4}; beta alpha yields
// ranges in text order, not chunk order. U+1D400 takes two units, so its prefix match runs from 2
// to 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindAllMatchesTest,
    ::testing::Values(
        FindAllCase{"prefix", u"Foobar foo", u"foo", kPlainSearch, {{0, 3}, {7, 10}}},
        FindAllCase{"prefix with case", u"Foobar foo", u"foo", kCaseSearch, {{7, 10}}},
        FindAllCase{"whole word", u"Foobar foo", u"foo", kWholeWordSearch, {{7, 10}}},
        FindAllCase{"hyphenated chunk covers the typed prefix", u"foo barista", u"foo-bar", kPlainSearch, {{0, 7}}},
        FindAllCase{"two chunks sorted, each once",
                    u"beta alpha beta",
                    u"beta alpha",
                    kPlainSearch,
                    {{0, 4}, {5, 10}, {11, 15}}},
        FindAllCase{"punctuation as substring", u"a+++b", u"++", kPlainSearch, {{1, 3}, {2, 4}}},
        FindAllCase{"quoted word finds nothing", u"say \"x\"", u"\"x\"", kPlainSearch, {}},
        FindAllCase{"quoted word finds nothing as a pattern", u"say \"x\"", u"\"x\"", kRegexSearch, {}},
        FindAllCase{"invalid pattern", u"(((", u"(", kRegexSearch, {}},
        FindAllCase{"empty matches dropped", u"baa", u"a*", kRegexSearch, {{1, 3}}},
        FindAllCase{"only-empty pattern", u"abc", u"^", kRegexSearch, {}},
        // Lower-casing İ gives two units; folding one to one keeps the highlight on the word.
        FindAllCase{"dotted capital I", u"xx \u0130stanbul", u"istanbul", kPlainSearch, {{3, 11}}},
        FindAllCase{
            "dotted capital I before a later match", u"\u0130\u0130 ab ab", u"ab", kPlainSearch, {{3, 5}, {6, 8}}},
        FindAllCase{"dotted capital I as a substring", u"\u0130\u0130++", u"++", kPlainSearch, {{2, 4}}},
        FindAllCase{"letter outside the BMP is a word", u"x \U0001D400bc", u"\U0001D400b", kWholeWordSearch, {}},
        FindAllCase{"letter outside the BMP as prefix", u"x \U0001D400bc", u"\U0001D400b", kPlainSearch, {{2, 5}}}),
    [](const ::testing::TestParamInfo<FindAllCase>& info) {
        // gtest accepts only letters, digits and underscores here and rejects duplicates, so case
        // names must still differ once the other characters are replaced: "prefix with case"
        // becomes prefix_with_case.
        std::string name = info.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

TEST(WorkspaceSearchMatcherTest, QueryKinds)
{
    // A single letter among punctuation is enough for token matching. An opening quote counts when
    // a word follows, even if it is never closed, but not before bare punctuation.
    EXPECT_TRUE(WorkspaceSearchMatcher::usesTokenMatching(QStringLiteral("+a+")));
    EXPECT_FALSE(WorkspaceSearchMatcher::usesTokenMatching(QStringLiteral("+++ --")));
    EXPECT_TRUE(WorkspaceSearchMatcher::hasQuotedTokenQuery(QStringLiteral("\"deploy")));
    EXPECT_FALSE(WorkspaceSearchMatcher::hasQuotedTokenQuery(QStringLiteral("\" +")));

    // White space splits chunks, newline included, and leaves no empty ones. web-app stays one
    // chunk with two tokens; + is a chunk without tokens.
    const QList<WorkspaceSearchChunk> chunks = WorkspaceSearchMatcher::searchChunks(QStringLiteral("  web-app \n +  "));
    const QList<WorkspaceSearchChunk> expected = {
        {QStringLiteral("web-app"), {QStringLiteral("web"), QStringLiteral("app")}}, {QStringLiteral("+"), {}}};
    EXPECT_EQ(chunks, expected);
}

TEST(WorkspaceSearchMatcherTest, EveryChunkMustMatchInSomeField)
{
    const QList<WorkspaceSearchableField> fields = {WorkspaceSearchMatcher::field(QStringLiteral("alpha alpha")),
                                                    WorkspaceSearchMatcher::field(QStringLiteral("beta"))};
    // Chunks may be spread over the fields: alp is a prefix in the first one, bet in the second.
    EXPECT_TRUE(WorkspaceSearchMatcher::matchesAllChunks(
        fields, WorkspaceSearchMatcher::searchChunks(QStringLiteral("alp bet")), false, false));
    EXPECT_FALSE(WorkspaceSearchMatcher::matchesAllChunks(
        fields, WorkspaceSearchMatcher::searchChunks(QStringLiteral("alpha gamma")), false, false));
    // With no chunks there is nothing left to match, so the answer is true.
    EXPECT_TRUE(WorkspaceSearchMatcher::matchesAllChunks(fields, {}, false, false));

    // The earliest first match wins; on a tie, the earlier chunk.
    const auto best = WorkspaceSearchMatcher::findBestFieldMatch(
        WorkspaceSearchMatcher::field(QStringLiteral("one two three")),
        WorkspaceSearchMatcher::searchChunks(QStringLiteral("three tw t")), false, false);
    // tw and t both first match at 4, three only at 8. tw stands before t in the query, so {4, 6}
    // beats {4, 5}. The assertion keeps an empty result from being dereferenced.
    ASSERT_TRUE(best);
    EXPECT_EQ(*best, (SearchTextRange{4, 6}));
}

TEST(WorkspaceSearchMatcherTest, MarkedPreviews)
{
    struct Case {
        QString preview;
        WorkspaceSearchMarkedText expected;
    };
    // Ranges index the text with the tags taken out: in the last case c is unit 6 of "a < b c
    // <ma". An unclosed mark runs to the end of the text, a second opening inside a mark starts no
    // new range, and an empty mark leaves none.
    const std::vector<Case> cases = {
        {QStringLiteral("plain"), {QStringLiteral("plain"), {}}},
        {QStringLiteral("a <mark>word</mark> b"), {QStringLiteral("a word b"), {{2, 6}}}},
        {QStringLiteral("a <mark>open"), {QStringLiteral("a open"), {{2, 6}}}},
        {QStringLiteral("x</mark> y"), {QStringLiteral("x y"), {}}},
        {QStringLiteral("<mark>ab<mark>cd</mark>"), {QStringLiteral("abcd"), {{0, 4}}}},
        {QStringLiteral("<mark></mark>z"), {QStringLiteral("z"), {}}},
        {QStringLiteral("a < b <mark>c</mark> <ma"), {QStringLiteral("a < b c <ma"), {{6, 7}}}},
    };
    for (const Case& scenario : cases) {
        SCOPED_TRACE(scenario.preview.toStdString());
        EXPECT_EQ(WorkspaceSearchMatcher::parseMarkedText(scenario.preview), scenario.expected);
    }
}

} // namespace
} // namespace quillory
