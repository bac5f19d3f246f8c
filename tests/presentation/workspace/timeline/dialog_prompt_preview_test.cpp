/*
 * Checks how a prompt preview maps between the stored text and the shorter text it displays, where
 * long text is cut and runs of white space collapse. Display highlights can be read right after
 * construction, while rectangles and point lookups need layout() first. Source ranges count
 * characters of the stored text, with the end exclusive.
 */
#include "presentation/appearance/app_typography.h"
#include "presentation/workspace/timeline/dialog_prompt_preview.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace quillory {
namespace {

QFont bodyFont()
{
    return AppTypography::font(AppTextStyle::bodyMedium, QApplication::font());
}

DialogPromptPreview preview(const QString& source, bool expanded, std::vector<TextMatchHighlight> highlights = {})
{
    return DialogPromptPreview(source, expanded, bodyFont(), 13 * 1.45, highlights);
}

TEST(DialogPromptPreviewTest, ALongWordCollapsedShows317CharactersAndDotsAndDropsWhatIsCutAway)
{
    const QString word(400, QLatin1Char('w'));
    // Only 317 characters survive the cut, so a match at 350 to 360 has nothing left to mark and
    // is dropped rather than moved onto the dots. With the three dots the display is 320
    // characters long.
    DialogPromptPreview collapsed = preview(word, false, {{350, 360, false, false}});
    EXPECT_EQ(collapsed.displayText(), QString(317, QLatin1Char('w')) + QStringLiteral("..."));
    EXPECT_TRUE(collapsed.displayHighlights().empty());
    collapsed.layout(400);
    EXPECT_FALSE(collapsed.localRectForSourceRange({350, 360}).has_value());

    DialogPromptPreview expanded = preview(word, true, {{350, 360, true, true}});
    ASSERT_EQ(expanded.displayHighlights().size(), 1u);
    const TextMatchHighlight shown = expanded.displayHighlights().front();
    EXPECT_EQ(std::pair(shown.start, shown.end), std::pair(350, 360));
    // The active match stays active; no preview highlight is drawn as modified.
    EXPECT_TRUE(shown.isActive);
    EXPECT_FALSE(shown.isModified);
    expanded.layout(400);
    const std::optional<QRectF> rect = expanded.localRectForSourceRange({350, 360});
    ASSERT_TRUE(rect.has_value());
    EXPECT_GT(rect->width(), 0);
    // The 400 letters do not fit on one 400 px line, so a match this far in must sit on a wrapped
    // line below the first.
    EXPECT_GT(rect->top(), 0);
}

TEST(DialogPromptPreviewTest, HighlightsMapThroughCollapsedWhiteSpace)
{
    // "alpha", three spaces and two blank lines, "beta": shown as "alpha beta".
    const QString source = QStringLiteral("alpha   \r\n\r\n  beta");
    struct Case {
        const char* name;
        TextMatchHighlight highlight;
        std::pair<int, int> shown;
    };
    // The white space fills offsets 5 to 14 of the source but only 5 to 6 of the display, so
    // offsets after it shrink by 8: an end at 17 becomes 9, and 18 becomes 10.
    const std::vector<Case> cases = {
        {"inside the run", {6, 9}, {5, 6}},
        {"words on both sides", {3, 17}, {3, 9}},
        {"the whole text", {0, 18}, {0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogPromptPreview shown = preview(source, false, {c.highlight});
        EXPECT_EQ(shown.displayText(), "alpha beta");
        ASSERT_EQ(shown.displayHighlights().size(), 1u);
        EXPECT_EQ(std::pair(shown.displayHighlights()[0].start, shown.displayHighlights()[0].end), c.shown);
    }
    DialogPromptPreview laidOut = preview(source, false);
    laidOut.layout(400);
    const std::optional<QRectF> space = laidOut.localRectForSourceRange({6, 9});
    const std::optional<QRectF> word = laidOut.localRectForSourceRange({0, 5});
    ASSERT_TRUE(space && word);
    // The run is drawn as the single space after "alpha".
    EXPECT_NEAR(space->left(), word->right(), 0.5);
    EXPECT_LT(space->width(), word->width());
}

TEST(DialogPromptPreviewTest, APointMapsToTheStoredOffsetAndNothingBeforeLayout)
{
    const QString word(400, QLatin1Char('w'));
    DialogPromptPreview collapsed = preview(word, false);
    EXPECT_FALSE(collapsed.sourceTextOffsetAt({1, 1}).has_value());
    EXPECT_FALSE(collapsed.localRectForSourceRange({0, 3}).has_value());
    // The width is large enough to keep all 320 shown characters on one line, so only x decides
    // the offset.
    collapsed.layout(100000);
    EXPECT_EQ(collapsed.sourceTextOffsetAt({0, 5}), 0);
    // The three dots stand for the first character cut away.
    const std::optional<QRectF> dots = collapsed.localRectForSourceRange({0, 317});
    ASSERT_TRUE(dots.has_value());
    EXPECT_EQ(collapsed.sourceTextOffsetAt({dots->right() + 4, 5}), 317);
}

} // namespace
} // namespace quillory
