/*
 * Checks the one-line excerpt shown around a search match. The text is cut to a window around the
 * match, white space is collapsed, and an ellipsis marks a side where text was left out.
 */
#include "core/utils/search_excerpt.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(SearchExcerptTest, WindowAroundTheMatch)
{
    const QString longText = QStringLiteral("needle ") + QString(200, QLatin1Char('x'));
    // By default 68 units follow the match: it ends at 6, so the window runs to 74 and holds the
    // space and 67 letters.
    EXPECT_EQ(SearchExcerpt::excerpt(longText, 0, 6),
              QStringLiteral("needle ") + QString(67, QLatin1Char('x')) + QStringLiteral(" \u2026"));
    EXPECT_EQ(SearchExcerpt::excerpt(QStringLiteral(" short \n text "), 1, 6), QStringLiteral("short text"));
    const QString tail = QString(100, QLatin1Char('y')) + QStringLiteral(" end");
    // By default 40 units precede the match: 101 minus 40 starts the window at 61, which leaves 39
    // letters and the space.
    EXPECT_EQ(SearchExcerpt::excerpt(tail, 101, 104),
              QStringLiteral("\u2026 ") + QString(40 - 1, QLatin1Char('y')) + QStringLiteral(" end"));
    EXPECT_EQ(SearchExcerpt::labeled(QStringLiteral("Task"), QStringLiteral("Plan"), 0, 4),
              QStringLiteral("Task: Plan"));
    // A window of white space only falls back to the text's preview.
    EXPECT_EQ(SearchExcerpt::excerpt(QStringLiteral("a") + QString(100, QLatin1Char(' ')) + QStringLiteral("b"), 50, 51,
                                     5, 5),
              QStringLiteral("a b"));
}

TEST(SearchExcerptTest, NeverCutsASurrogatePair)
{
    const QString face = QStringLiteral("\U0001F600");
    // Window edges fall between the halves of a pair on both sides.
    const QString text =
        QString(9, QLatin1Char('a')) + face + QStringLiteral("match") + face + QString(9, QLatin1Char('b'));
    // The match is 11 to 16, so one unit of context gives 10 to 17, inside both pairs. The window
    // must widen to 9 to 18 rather than drop the halves.
    const QString preview = SearchExcerpt::excerpt(text, 11, 16, 1, 1);
    for (qsizetype index = 0; index < preview.size(); ++index) {
        if (preview.at(index).isHighSurrogate()) {
            ASSERT_TRUE(index + 1 < preview.size() && preview.at(index + 1).isLowSurrogate()) << index;
        }
        if (preview.at(index).isLowSurrogate()) {
            ASSERT_TRUE(index > 0 && preview.at(index - 1).isHighSurrogate()) << index;
        }
    }
    EXPECT_EQ(preview, QStringLiteral("\u2026 ") + face + QStringLiteral("match") + QStringLiteral(" \u2026"));
}

} // namespace
} // namespace quillory
