#include "presentation/workspace/sidebar/search_tile_painter.h"

#include "presentation/workspace/sidebar/text_measurement.h"

#include <QFont>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

namespace quillory {
namespace {

class SearchTilePainterTest : public ::testing::Test {
protected:
    QFont base;
    SearchTilePainter painter{base};
    static constexpr int kWidth = 280;
    // Border and padding above and below.
    static constexpr int kFrame = 2 * (SearchTilePainter::kBorder + SearchTilePainter::kPaddingVertical);

    int line(const QFont& font) const { return TextMeasurement::height(font, QStringLiteral(" "), 1); }
    int previewLines(int lines) const
    {
        return SearchTilePainter::kPreviewGap + int(std::ceil(QFontMetricsF(painter.previewFont()).height() * lines));
    }
};

TEST_F(SearchTilePainterTest, TheHeightFollowsTheTextsItShows)
{
    const int title = line(painter.titleFont());
    const int label = line(painter.labelFont());
    const QString longText = QString(QStringLiteral("deploy the service ")).repeated(30);
    struct Case {
        const char* name;
        SearchTile tile;
        int expected;
    };
    const std::vector<Case> cases{
        {"a title alone", {.title = "Deploy"}, kFrame + title},
        {"a one-line preview", {.title = "Deploy", .preview = "run it"}, kFrame + title + previewLines(1)},
        {"a long preview stops at two lines",
         {.title = "Deploy", .preview = longText},
         kFrame + title + previewLines(2)},
        {"a label over the activity is taller than the title",
         {.title = "Deploy", .trailingLabel = "Client work", .activity = "2h ago"},
         kFrame + std::max(title, 2 * label + SearchTilePainter::kTrailingLineGap)},
        {"a pin alone does not make the row taller than the title",
         {.title = "Deploy", .pinned = true},
         kFrame + std::max(title, SearchTilePainter::kPinSize)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(painter.extent(c.tile, kWidth), c.expected) << c.name;
    }
}

TEST_F(SearchTilePainterTest, ANarrowerTileWrapsItsPreviewOntoASecondLine)
{
    const SearchTile tile{.title = "Deploy", .preview = "deploy the web app to the staging servers tonight"};
    EXPECT_LT(painter.extent(tile, 900), painter.extent(tile, 160));
}

} // namespace
} // namespace quillory
