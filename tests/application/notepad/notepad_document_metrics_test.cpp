/*
 * Checks how a text is measured into lines, indentation and columns, and what is derived from
 * that: caret positions and the samples of a minimap. The measuring cases run over plain text and
 * again over the same text with an edit pending, and both must give equal metrics. Measured
 * columns expand tabs, while caret columns count characters, so the two may differ for one line.
 */
#include "application/notepad/notepad_document_metrics.h"

#include "application/services/editor/edited_text.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Line = NotepadLineMetrics;

struct MeasureCase {
    const char* name;
    QString text;
    // Each entry holds the offset where the line starts, the columns of its indentation and the
    // columns of the whole line.
    std::vector<Line> lines;
    int maxColumns;
};

class NotepadDocumentMetricsMeasureTest : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(NotepadDocumentMetricsMeasureTest, MeasuresLinesIndentationAndColumns)
{
    const MeasureCase& c = GetParam();
    const NotepadDocumentMetrics metrics = NotepadDocumentMetrics::fromText(c.text);
    EXPECT_EQ(metrics.textLength(), c.text.size());
    EXPECT_EQ(metrics.lines(), c.lines);
    EXPECT_EQ(metrics.maxColumns(), c.maxColumns);
    // The same text being edited, its pending edit at every place (a CR LF split between the
    // stretches included), measures alike without being put together.
    for (int split = 0; split <= c.text.size(); ++split) {
        // The extra Z is put in and then taken out by the edit, so the text is the original again
        // but falls into two stretches at the split. For "a\r\nb" and split 2, CR ends one stretch
        // and LF begins the next, yet they must still count as one break.
        QString base = c.text;
        base.insert(split, QLatin1Char('Z'));
        EditedText edited(base);
        edited.replace(split, 1, QString());
        EXPECT_EQ(NotepadDocumentMetrics::fromText(edited), metrics) << "split at " << split;
    }
}

// A tab runs to the next multiple of four columns. In "  \t x" two spaces reach 2, the tab goes to
// 4, the space to 5 and x to 6, giving {0, 5, 6}. A text always has at least one line, and a break
// at the end opens an empty one.
INSTANTIATE_TEST_SUITE_P(
    Texts, NotepadDocumentMetricsMeasureTest,
    ::testing::Values(MeasureCase{"Empty", QString(), {{0, 0, 0}}, 0},
                      MeasureCase{"TrailingLineFeed", QStringLiteral("a\n"), {{0, 0, 1}, {2, 0, 0}}, 1},
                      MeasureCase{"CrLfIsOneBreak", QStringLiteral("a\r\nb"), {{0, 0, 1}, {3, 0, 1}}, 1},
                      MeasureCase{"LoneCr", QStringLiteral("a\rb"), {{0, 0, 1}, {2, 0, 1}}, 1},
                      MeasureCase{"CrThenCrLf", QStringLiteral("\r\r\n"), {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, 0},
                      MeasureCase{"LeadingTab", QStringLiteral("\tx"), {{0, 4, 5}}, 5},
                      MeasureCase{"InnerTabReachesStop", QStringLiteral("ab\tc"), {{0, 0, 5}}, 5},
                      MeasureCase{"SpacesTabSpace", QStringLiteral("  \t x"), {{0, 5, 6}}, 6},
                      MeasureCase{"FormFeedEndsIndentation", QStringLiteral(" \f x"), {{0, 1, 4}}, 4},
                      MeasureCase{"OnlyBlanks", QStringLiteral("   "), {{0, 3, 3}}, 3},
                      // A character outside the Basic Multilingual Plane is two units and two columns.
                      MeasureCase{"SurrogatePair",
                                  QString::fromUtf8("\xF0\x9F\x98\x80"
                                                    "a\nbc"),
                                  {{0, 0, 3}, {4, 0, 2}},
                                  3}),
    [](const ::testing::TestParamInfo<MeasureCase>& info) { return info.param.name; });

struct CaretCase {
    QString text;
    int offset;
    NotepadCaretPosition caret;
};

TEST(NotepadDocumentMetricsTest, CaretPositionsCountTabsAsOneAndClampOffsets)
{
    const std::vector<CaretCase> cases{
        {QString(), 0, {1, 1}},
        {QString(), 7, {1, 1}},
        {QStringLiteral("\tx"), 2, {1, 3}},
        // On a line break: the line the break ends; just after it: the next line.
        {QStringLiteral("ab\ncd"), 2, {1, 3}},
        {QStringLiteral("ab\ncd"), 3, {2, 1}},
        {QStringLiteral("ab\r\ncd"), 3, {1, 4}},
        {QStringLiteral("ab\r\ncd"), 4, {2, 1}},
        {QStringLiteral("ab\n"), 3, {2, 1}},
        {QStringLiteral("ab\ncd"), 99, {2, 3}},
        {QStringLiteral("ab\ncd"), -5, {1, 1}},
    };
    for (const CaretCase& c : cases) {
        const NotepadCaretPosition caret = NotepadDocumentMetrics::fromText(c.text).caretPositionForOffset(c.offset);
        EXPECT_EQ(caret, c.caret) << c.text.toStdString() << " @" << c.offset;
    }
    EXPECT_EQ((NotepadCaretPosition{1, 3}.text()), QStringLiteral("Line 1, Column 3"));
    EXPECT_EQ((NotepadCaretPosition{3, 14}.text()), QStringLiteral("Line 3, Column 14"));
}

// Lines whose widths are given, one character per column.
NotepadDocumentMetrics linesOfWidths(const std::vector<int>& widths)
{
    QStringList lines;
    for (int width : widths) {
        lines << QString(width, QLatin1Char('x'));
    }
    // Breaks stand between the lines and not after the last, so there are as many lines as widths.
    return NotepadDocumentMetrics::fromText(lines.join(QLatin1Char('\n')));
}

std::vector<int> sampledLines(const std::vector<NotepadMinimapSample>& samples)
{
    std::vector<int> indexes;
    for (const NotepadMinimapSample& sample : samples) {
        indexes.push_back(sample.lineIndex);
    }
    return indexes;
}

TEST(NotepadDocumentMetricsTest, MinimapSamplesPickTheWidestProbeOfEachBucket)
{
    const NotepadDocumentMetrics ten = linesOfWidths({1, 2, 9, 4, 4, 3, 1, 1, 1, 1});
    EXPECT_TRUE(ten.minimapSamples(0).empty());
    // With at least as many samples allowed as there are lines, each line gets one sample and none
    // is repeated, so asking for 25 still gives 10.
    EXPECT_EQ(sampledLines(ten.minimapSamples(10)), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(sampledLines(ten.minimapSamples(25)).size(), 10u);
    // Buckets 0-2, 3-5 and 6-9: the widest line of each, the first one on equal widths.
    const std::vector<NotepadMinimapSample> three = ten.minimapSamples(3);
    EXPECT_EQ(three, (std::vector<NotepadMinimapSample>{{2, 0, 9}, {3, 0, 4}, {6, 0, 1}}));

    // Probes of 6-9 are 6, 6, 7, 8, 9: line 9 wins only when it is strictly wider.
    EXPECT_EQ(sampledLines(linesOfWidths({1, 1, 1, 1, 1, 1, 1, 1, 1, 5}).minimapSamples(3)),
              (std::vector<int>{0, 3, 9}));

    // 1,000 lines asked for 720 samples give 720, each inside its own bucket.
    const std::vector<NotepadMinimapSample> many = linesOfWidths(std::vector<int>(1000, 3)).minimapSamples(720);
    ASSERT_EQ(many.size(), 720u);
    EXPECT_EQ(many.front().lineIndex, 0);
    EXPECT_EQ(many.back().lineIndex, 998);
}

} // namespace
} // namespace quillory
