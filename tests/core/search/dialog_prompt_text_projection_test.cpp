/*
 * Checks the shortened display form of a prompt and the offsets that tie it to the source. The
 * projection keeps one source offset per displayed unit plus a final end offset, and uses them to
 * translate ranges both ways. Collapsed texts squeeze white space and are cut at a limit; expanded
 * ones keep their line breaks and ignore it. Ranges are half-open and count UTF-16 units.
 */
#include "core/utils/dialog_prompt_text_projection.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillory {
namespace {

TEST(DialogPromptTextProjectionTest, CollapsesAndMapsBackToTheSource)
{
    const QString source = QStringLiteral("  a\r\n\r\n  b  ");
    const DialogPromptTextProjection projection = DialogPromptTextProjection::fromSource(source, 320, false);
    EXPECT_EQ(projection.text(), QStringLiteral("a b"));
    // The letters sit at 2 and 9, and the space between them stands for the whole run from 3 to 9.
    // The last offset, 10, is the end of "b", not of the source with its trailing spaces.
    EXPECT_EQ(projection.sourceOffsets(), (QList<int>{2, 3, 9, 10}));
    EXPECT_EQ(projection.sourceRangeForDisplayRange({0, 3}), (SearchTextRange{2, 10}));
    // Source 4 to 9 lies inside that run, so it maps to the single displayed space.
    EXPECT_EQ(projection.displayRangesForSourceRange({4, 9}), (QList<SearchTextRange>{{1, 2}}));
}

TEST(DialogPromptTextProjectionTest, EmptyAndExpandedSources)
{
    for (const QString& blank : {QString(), QStringLiteral(" \r\n\t ")}) {
        const DialogPromptTextProjection projection = DialogPromptTextProjection::fromSource(blank, 320, false);
        EXPECT_TRUE(projection.text().isEmpty());
        // With nothing to show, just the end offset remains, and it points to the end of the
        // source.
        EXPECT_EQ(projection.sourceOffsets(), QList<int>{static_cast<int>(blank.size())});
    }
    const QString source = QString(400, QLatin1Char('x')).prepend(QStringLiteral(" a\r\n  b "));
    const DialogPromptTextProjection expanded = DialogPromptTextProjection::fromSource(source, 10, true);
    EXPECT_TRUE(expanded.text().startsWith(QStringLiteral("a\n  b xx")));
    // The source has 408 units; the leading space is trimmed and CR LF becomes one LF, which
    // leaves 406 in spite of the limit of 10.
    EXPECT_EQ(expanded.text().size(), 406);
    // The LF that stood for CR LF spans both source units.
    EXPECT_EQ(expanded.sourceOffsets().mid(0, 4), (QList<int>{1, 2, 4, 5}));
}

TEST(DialogPromptTextProjectionTest, ACutTextCannotShowWhatWasCutAway)
{
    const QString word(400, QLatin1Char('w'));
    const DialogPromptTextProjection projection = DialogPromptTextProjection::fromSource(word, 320, false);
    // The three dots count towards the limit: 317 letters and 3 dots make 320.
    EXPECT_EQ(projection.text().size(), 320);
    EXPECT_TRUE(projection.text().endsWith(QStringLiteral("w...")));
    EXPECT_EQ(projection.sourceOffsets().size(), 321);
    EXPECT_TRUE(projection.displayRangesForSourceRange({350, 360}).isEmpty());
    EXPECT_FALSE(projection.canDisplaySourceRange({350, 360}));
    // The range runs past the cut at 317, so its visible part extends over the dots, but it does
    // not count as displayable because some of it is missing.
    EXPECT_EQ(projection.displayRangesForSourceRange({300, 330}), (QList<SearchTextRange>{{300, 320}}));
    EXPECT_FALSE(projection.canDisplaySourceRange({300, 330}));
    EXPECT_TRUE(projection.canDisplaySourceRange({10, 20}));

    // Searching needs the full text, so this projection collapses without cutting.
    const DialogPromptTextProjection search = DialogPromptTextProjection::collapsedSearchProjection(word);
    EXPECT_EQ(search.text(), word);
}

TEST(DialogPromptTextProjectionTest, TheCutNeverSplitsASurrogatePair)
{
    const QString face = QString::fromUtf16(u"\U0001F600");
    struct Case {
        const char* name;
        QString source;
        QString shownEnd;
        int shownLength;
        int firstCutOffset;
    };
    // 316 letters put the pair across the cut at 317; 315 letters keep it whole before it.
    const std::vector<Case> cases = {
        {"pair across the cut", QString(316, QLatin1Char('w')) + face + QString(20, QLatin1Char('w')),
         QStringLiteral("w..."), 319, 316},
        {"pair ending at the cut", QString(315, QLatin1Char('w')) + face + QString(20, QLatin1Char('w')),
         face + QStringLiteral("..."), 320, 317},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DialogPromptTextProjection projection = DialogPromptTextProjection::fromSource(c.source, 320, false);
        EXPECT_EQ(projection.text().size(), c.shownLength);
        EXPECT_TRUE(projection.text().endsWith(c.shownEnd));
        EXPECT_EQ(projection.sourceOffsets().size(), c.shownLength + 1);
        // The dots map to the first source unit that was cut away, as does the end offset. A pair
        // at 316 and 317 would be split, so the cut moves back to 316 and the text has 319 units;
        // a pair at 315 and 316 fits, and the cut stays at 317.
        EXPECT_EQ(projection.sourceTextOffsetForDisplayOffset(c.shownLength - 1), c.firstCutOffset);
        EXPECT_EQ(projection.sourceOffsets().back(), c.firstCutOffset);
    }
}

} // namespace
} // namespace quillory
