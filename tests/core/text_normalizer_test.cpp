/*
 * Checks the two normalized forms of a text and what is built on them. The search form trims the
 * ends and turns CRLF into LF but keeps inner spacing; the comparable form also collapses inner
 * runs of white space into one space. Previews and the meaningful-text test are held against the
 * comparable form, first with random texts and then at the exact cut.
 */
#include "core/utils/text_normalizer.h"

#include <QRandomGenerator>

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

// Trimming and collapsing use different sets of white space, which the U+0085 row shows: it
// disappears at both ends, yet stays between a and b even in the comparable form. A lone CR inside
// the text survives in the search form, since only the CRLF pair is rewritten there.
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
    // Tag keys ignore case, outer spaces and the length of inner runs of spaces; the last check
    // shows that case folding reaches beyond ASCII.
    EXPECT_EQ(TextNormalizer::normalizeTagName(QStringLiteral("  Code   Review ")),
              TextNormalizer::normalizeTagName(QStringLiteral("code review")));
    EXPECT_EQ(TextNormalizer::normalizeTagName(QStringLiteral("[No project]")), QStringLiteral("[no project]"));
    EXPECT_EQ(TextNormalizer::normalizeTagName(QString::fromUtf16(u"\u00C9T\u00C9")),
              QString::fromUtf16(u"\u00E9t\u00E9"));
}

// The preview and the meaningful-text test read only as far as they need: they still answer what
// the whole comparable text gives, for texts of every kind of white space.
TEST(TextNormalizerTest, PreviewAndMeaningfulTextAnswerAsTheWholeComparableTextDoes)
{
    // The last two units are the halves of one surrogate pair. Drawn separately, they produce
    // whole pairs as well as lone halves, so cuts meet both.
    const char16_t units[] = {u'a', u'b', u' ', u'\t', u'\r', u'\n', 0x0085, 0x00A0, 0x3000, 0xD83D, 0xDE00};
    // A fixed seed gives the same texts on every run, so the round number printed on failure is
    // enough to find the text again.
    QRandomGenerator random(57);
    for (int round = 0; round < 20'000; ++round) {
        QString text;
        const int length = int(random.bounded(14));
        for (int index = 0; index < length; ++index) {
            text += QChar(units[random.bounded(int(std::size(units)))]);
        }
        const int maxLength = int(random.bounded(8));
        const QString comparable = TextNormalizer::normalizeComparableText(text);
        // The plain model of a preview: cut the full comparable text, leaving room for three dots.
        // With nine letters and a limit of 7 the cut is at 4, and 4 + 3 fills the limit. For
        // limits below 3 the cut is held at 0 and the dots still follow.
        const QString expected =
            comparable.size() <= maxLength
                ? comparable
                : comparable.left(TextNormalizer::safeCutPosition(comparable, std::max(0, maxLength - 3))) +
                      QStringLiteral("...");
        ASSERT_EQ(TextNormalizer::previewText(text, maxLength), expected) << round;
        ASSERT_EQ(TextNormalizer::hasMeaningfulText(text), !comparable.isEmpty()) << round;
    }
}

TEST(TextNormalizerTest, PreviewCutsToExactlyMaxLength)
{
    // The default limit is 160: a text of that length comes back whole, while one unit more costs
    // four letters, leaving 157 and the dots.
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
    // The emoji fills units 156 and 157, so a cut at 157 would keep only its first half. The cut
    // moves back to 156, and the preview is 159 units long instead of 160.
    const QString preview = TextNormalizer::previewText(text);
    EXPECT_EQ(preview, QString(156, QLatin1Char('a')) + QStringLiteral("..."));
    EXPECT_FALSE(preview.at(preview.size() - 4).isHighSurrogate());
}

} // namespace
} // namespace quillory
