/*
 * Checks how the composer's text is cut into formatted pieces for drawing. The builder reads text,
 * search highlights and composing region from a text controller and returns a span whose pieces
 * carry a start, a length, a format and, for a tab, a placeholder with its size. The tests set the
 * controller's state, build once or more and compare the pieces, so they show where the text is
 * split as well as how each part looks.
 */
#include "presentation/workspace/composer/composer_text_span_builder.h"

#include "application/services/editor/composer_text_controller.h"

#include <QColor>

#include <gtest/gtest.h>

namespace quillory {
namespace {

QTextCharFormat composerStyle()
{
    QTextCharFormat style;
    QFont font(QStringLiteral("Monospace"));
    font.setPointSizeF(12);
    style.setFont(font);
    return style;
}

// Holds the part of a piece that the tab cases compare, with the tab's width in columns instead of
// pixels so that the expected values do not depend on the installed font.
struct PieceView {
    int start;
    int length;
    double tabColumns; // 0 for text
    bool operator==(const PieceView&) const = default;
};

// Lets a failed comparison print the pieces in readable form; it must stay in the namespace of
// PieceView to be found.
std::ostream& operator<<(std::ostream& out, const PieceView& piece)
{
    return out << "{" << piece.start << "," << piece.length << ",tab " << piece.tabColumns << "}";
}

struct TabCase {
    const char* name;
    QString text;
    std::vector<PieceView> expected;
};

class ComposerTabDrawingTest : public ::testing::TestWithParam<TabCase> {};

TEST_P(ComposerTabDrawingTest, DrawsTabsToTheNextStopOfFourColumns)
{
    ComposerTextController controller;
    controller.setValue(TextEditingValue::withCaret(GetParam().text, 0));
    ComposerTextSpanBuilder builder;
    const QTextCharFormat style = composerStyle();
    // Measured with the same style as the span below and a scale of 1, so that dividing a tab's
    // width by the space width gives whole columns.
    const ComposerTabMetrics metrics = ComposerTabMetrics::resolve({style, 1.0});
    ASSERT_GT(metrics.spaceWidth, 0);

    const ComposerTextSpan span = builder.build(controller, style, true);

    std::vector<PieceView> pieces;
    for (const ComposerTextPiece& piece : span.pieces) {
        const double columns = piece.tabPlaceholder ? piece.tabPlaceholder->width / metrics.spaceWidth : 0;
        pieces.push_back({piece.start, piece.length, columns});
        if (piece.tabPlaceholder) {
            EXPECT_EQ(piece.tabPlaceholder->height, metrics.lineHeight);
            EXPECT_EQ(piece.tabPlaceholder->baseline, metrics.baseline);
        }
    }
    EXPECT_EQ(pieces, GetParam().expected);
}

// A tab reaches to the next multiple of four columns and is a piece of its own. After "a" it is 3
// wide, and after "abcd", already on a stop, a full 4. A line break stays in the text piece but
// restarts the count: "abcdef\nab" is one piece of 9 characters, and the tab after it starts at
// column 2 and is 2 wide. In "\tab\t" the second tab starts at 4 + 2 = 6 and needs 2 to reach 8.
INSTANTIATE_TEST_SUITE_P(Cases, ComposerTabDrawingTest,
                         ::testing::Values(TabCase{"AtColumnZero", "\tx", {{0, 1, 4}, {1, 1, 0}}},
                                           TabCase{"AtColumnOne", "a\tb", {{0, 1, 0}, {1, 1, 3}, {2, 1, 0}}},
                                           TabCase{"AtColumnFour", "abcd\t", {{0, 4, 0}, {4, 1, 4}}},
                                           TabCase{"AfterLineBreak", "abc\n\t", {{0, 4, 0}, {4, 1, 4}}},
                                           TabCase{"AfterLineBreakWithText", "abcdef\nab\t", {{0, 9, 0}, {9, 1, 2}}},
                                           TabCase{"TwoInARow", "\t\t", {{0, 1, 4}, {1, 1, 4}}},
                                           TabCase{"AfterTabAndText", "\tab\t", {{0, 1, 4}, {1, 2, 0}, {3, 1, 2}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ComposerTextSpanBuilderTest, ScaledTextHasWiderTabs)
{
    ComposerTextController controller;
    ComposerTextSpanBuilder builder;
    controller.setValue(TextEditingValue::withCaret(QStringLiteral("\t"), 0));
    const double plain = builder.build(controller, composerStyle(), true).pieces.at(0).tabPlaceholder->width;
    const double doubled = builder.build(controller, composerStyle(), true, 2.0).pieces.at(0).tabPlaceholder->width;
    // Well above the plain width but short of exactly double, which leaves room for rounding in
    // the font's measurements.
    EXPECT_GT(doubled, plain * 1.5);
}

TEST(ComposerTextSpanBuilderTest, HighlightsAreClampedAndColouredByFlagAndActiveMatch)
{
    ComposerTextController controller;
    ComposerTextSpanBuilder builder;
    controller.setValue(TextEditingValue::withCaret(QStringLiteral("one two three"), 0));
    // The last range lies beyond the text and is not drawn.
    controller.setSearchHighlights({{0, 3}, {4, 7}, {8, 40}, {50, 60}}, 1, {false, true}, true);

    const ComposerTextSpan span = builder.build(controller, composerStyle(), true);

    // No background means that the piece belongs to no highlight.
    struct Expected {
        int start;
        int length;
        std::optional<QRgb> background;
    };
    // The text has 13 characters, so the range from 8 to 40 is cut to a length of 5. The spaces at
    // 3 and 7 become plain pieces. The second range is both active and flagged; the third has no
    // entry in the flag list and is coloured like the unflagged first.
    const std::vector<Expected> expected{
        {0, 3, 0xC9FFF0A8}, {3, 1, std::nullopt}, {4, 3, 0xD7FF9F43}, {7, 1, std::nullopt}, {8, 5, 0xC9FFF0A8}};
    ASSERT_EQ(span.pieces.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ComposerTextPiece& piece = span.pieces[static_cast<qsizetype>(i)];
        EXPECT_EQ(piece.start, expected[i].start) << i;
        EXPECT_EQ(piece.length, expected[i].length) << i;
        EXPECT_FALSE(piece.tabPlaceholder) << i;
        if (expected[i].background) {
            EXPECT_EQ(piece.format.background().color().rgba(), *expected[i].background) << i;
        } else {
            // Plain pieces must lack the property altogether; a transparent brush would not do.
            EXPECT_FALSE(piece.format.hasProperty(QTextFormat::BackgroundBrush)) << i;
        }
    }
}

TEST(ComposerTextSpanBuilderTest, ActiveUnflaggedAndFlaggedInactiveColours)
{
    ComposerTextController controller;
    ComposerTextSpanBuilder builder;
    controller.setValue(TextEditingValue::withCaret(QStringLiteral("ab"), 0));
    // The first range is active and unflagged, the second flagged and inactive: the two
    // combinations that the test above leaves out.
    controller.setSearchHighlights({{0, 1}, {1, 2}}, 0, {false, true}, false);

    const ComposerTextSpan span = builder.build(controller, composerStyle(), true);
    ASSERT_EQ(span.pieces.size(), 2);
    EXPECT_EQ(span.pieces[0].format.background().color().rgba(), 0xD7FFD24Du);
    EXPECT_EQ(span.pieces[1].format.background().color().rgba(), 0xC9FFCC80u);
}

TEST(ComposerTextSpanBuilderTest, ComposingRegionIsUnderlinedOnlyWhenAskedAndValid)
{
    ComposerTextController controller;
    ComposerTextSpanBuilder builder;
    // The region from 2 to 5 splits the five characters into "ni" and an underlined "hao".
    controller.setValue(TextEditingValue::withCaret(QStringLiteral("nihao"), 5).withComposing({2, 5}));
    const QTextCharFormat style = composerStyle();

    const ComposerTextSpan composing = builder.build(controller, style, true);
    ASSERT_EQ(composing.pieces.size(), 2);
    EXPECT_FALSE(composing.pieces[0].format.fontUnderline());
    EXPECT_EQ(composing.pieces[1].start, 2);
    EXPECT_TRUE(composing.pieces[1].format.fontUnderline());

    const ComposerTextSpan without = builder.build(controller, style, false);
    ASSERT_EQ(without.pieces.size(), 1);
    EXPECT_EQ(without.pieces[0].format, style);

    // The region now ends at 9, beyond the text. Unlike a highlight it is not clamped but ignored,
    // which leaves a single piece.
    controller.setValue(controller.value().withComposing({2, 9}));
    EXPECT_EQ(builder.build(controller, style, true).pieces.size(), 1);
}

TEST(ComposerTextSpanBuilderTest, EmptyTextGivesAnEmptySpan)
{
    ComposerTextController controller;
    ComposerTextSpanBuilder builder;
    // A highlight left over on an empty text must not produce a piece.
    controller.setSearchHighlights({{0, 3}}, 0, {}, false);
    const ComposerTextSpan span = builder.build(controller, composerStyle(), true);
    EXPECT_TRUE(span.text.isEmpty());
    EXPECT_TRUE(span.pieces.isEmpty());
}

} // namespace
} // namespace quillory
