#include "core/utils/text_normalizer.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

struct NormalizeCase {
    const char16_t* input;
    const char16_t* search;
    const char16_t* comparable;
};

class TextNormalizerCaseTest : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(TextNormalizerCaseTest, SearchAndComparableForms)
{
    const QString input = QString::fromUtf16(GetParam().input);
    EXPECT_EQ(TextNormalizer::normalizeSearchText(input), QString::fromUtf16(GetParam().search));
    EXPECT_EQ(TextNormalizer::normalizeComparableText(input), QString::fromUtf16(GetParam().comparable));
}

INSTANTIATE_TEST_SUITE_P(Cases, TextNormalizerCaseTest,
                         ::testing::Values(NormalizeCase{u"\r\nx\r\n", u"x", u"x"}, NormalizeCase{u"\rx", u"x", u"x"},
                                           NormalizeCase{u"a\rb", u"a\rb", u"a b"},
                                           NormalizeCase{u"one\t\n   two", u"one\t\n   two", u"one two"},
                                           NormalizeCase{u"a\r\n\r\nb", u"a\n\nb", u"a b"},
                                           NormalizeCase{u"\u00A0a\u00A0\u00A0b\u3000", u"a\u00A0\u00A0b", u"a b"},
                                           NormalizeCase{u"\u0085a\u0085b\u0085", u"a\u0085b", u"a\u0085b"},
                                           NormalizeCase{u"\uFEFF\u2028x\u205F\u202Fy\u1680", u"x\u205F\u202Fy",
                                                         u"x y"},
                                           // U+180E and U+200B are white space to neither set.
                                           NormalizeCase{u"\u200Bx\u180E", u"\u200Bx\u180E", u"\u200Bx\u180E"},
                                           NormalizeCase{u"", u"", u""}));

TEST(TextNormalizerTest, MeaningfulTextAndTagKeys)
{
    EXPECT_FALSE(TextNormalizer::hasMeaningfulText(QStringLiteral(" \t\r\n  ")));
    EXPECT_TRUE(TextNormalizer::hasMeaningfulText(QStringLiteral(" . ")));
    EXPECT_EQ(TextNormalizer::normalizeTagName(QStringLiteral("  Code   Review ")),
              TextNormalizer::normalizeTagName(QStringLiteral("code review")));
    EXPECT_EQ(TextNormalizer::normalizeTagName(QStringLiteral("[No project]")), QStringLiteral("[no project]"));
    EXPECT_EQ(TextNormalizer::normalizeTagName(QString::fromUtf16(u"\u00C9T\u00C9")),
              QString::fromUtf16(u"\u00E9t\u00E9"));
}

TEST(TextNormalizerTest, PreviewCutsToExactlyMaxLength)
{
    const QString exact(160, QLatin1Char('a'));
    EXPECT_EQ(TextNormalizer::previewText(exact), exact);
    const QString longer(161, QLatin1Char('b'));
    const QString preview = TextNormalizer::previewText(longer);
    EXPECT_EQ(preview.size(), 160);
    EXPECT_EQ(preview, QString(157, QLatin1Char('b')) + QStringLiteral("..."));
    EXPECT_EQ(TextNormalizer::previewText(QString(200, QLatin1Char('c')), 160).size(), 160);
}

TEST(TextNormalizerTest, PreviewNeverSplitsASurrogatePair)
{
    // 156 letters, then an emoji (two units) straddling the cut at 157.
    const QString text =
        QString(156, QLatin1Char('a')) + QString::fromUtf16(u"\U0001F600") + QString(10, QLatin1Char('z'));
    const QString preview = TextNormalizer::previewText(text);
    EXPECT_EQ(preview, QString(156, QLatin1Char('a')) + QStringLiteral("..."));
    EXPECT_FALSE(preview.at(preview.size() - 4).isHighSurrogate());
}

} // namespace
} // namespace quillory
