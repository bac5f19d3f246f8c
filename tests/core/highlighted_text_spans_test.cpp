/*
 * Checks how a text is cut into consecutive spans for drawing, with a background colour on the
 * highlighted ones. Highlights are given as start and end, spans as start and length, and the
 * spans together cover the text without gaps or overlaps.
 */
#include "core/utils/highlighted_text_spans.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Spans = std::vector<HighlightedTextSpan>;

constexpr quint32 kPlainMatch = 0xC9FFF0A8u;

HighlightedTextSpan plain(int start, int length)
{
    return {start, length, std::nullopt};
}

// The default colour is the one backgroundColor gives for a match that is neither active nor
// edited.
HighlightedTextSpan marked(int start, int length, quint32 colour = kPlainMatch)
{
    return {start, length, colour};
}

TEST(HighlightedTextSpansTest, CutsTheTextIntoPlainAndHighlightedRunsThatGiveItBackWhole)
{
    struct Case {
        const char* name;
        QString text;
        std::vector<TextMatchHighlight> highlights;
        Spans expected;
    };
    const QString text = QStringLiteral("abcdefghij");
    // In the overlap case {2, 5} takes characters 2 to 4, so {4, 8} is trimmed to start at 5 and
    // yields length 3 in the active colour. {5, 100} ends at 10, the text's length. An empty text
    // still gives one empty plain span, so the result is not an empty list.
    const std::vector<Case> cases = {
        {"no highlights", text, {}, {plain(0, 10)}},
        {"an empty text", QString(), {{0, 3}}, {plain(0, 0)}},
        {"only empty highlights", text, {{4, 4}}, {plain(0, 10)}},
        {"overlap: the first keeps the shared characters",
         text,
         {{2, 5}, {4, 8, true}},
         {plain(0, 2), marked(2, 3), marked(5, 3, 0xD7FFD24Du), plain(8, 2)}},
        {"a highlight covered by an earlier one is skipped", text, {{0, 10}, {3, 4}}, {marked(0, 10)}},
        {"adjacent highlights touch", text, {{0, 3}, {3, 6}}, {marked(0, 3), marked(3, 3), plain(6, 4)}},
        {"past the end is clamped", text, {{5, 100}}, {plain(0, 5), marked(5, 5)}},
        {"outside and inverted ranges emit nothing", text, {{12, 15}, {6, 3}}, {plain(0, 10)}},
        {"given out of order, drawn in text order",
         text,
         {{6, 8}, {1, 2}},
         {plain(0, 1), marked(1, 1), plain(2, 4), marked(6, 2), plain(8, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy is kept because build has to sort out-of-order highlights without reordering the
        // caller's list.
        const std::vector<TextMatchHighlight> before = c.highlights;
        EXPECT_EQ(HighlightedTextSpans::build(c.text, c.highlights), c.expected);
        // The caller's list is read only.
        ASSERT_EQ(c.highlights.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(c.highlights[i].start, before[i].start);
        }
    }
}

TEST(HighlightedTextSpansTest, ActiveAndEditedMatchesHaveTheirOwnColours)
{
    // The first flag is active, the second edited; having both gives a fourth colour, not one of
    // the other two.
    EXPECT_EQ(HighlightedTextSpans::backgroundColor(false, false), 0xC9FFF0A8u);
    EXPECT_EQ(HighlightedTextSpans::backgroundColor(true, false), 0xD7FFD24Du);
    EXPECT_EQ(HighlightedTextSpans::backgroundColor(false, true), 0xC9FFCC80u);
    EXPECT_EQ(HighlightedTextSpans::backgroundColor(true, true), 0xD7FF9F43u);
}

} // namespace
} // namespace quillory
