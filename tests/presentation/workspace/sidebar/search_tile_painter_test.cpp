/*
 * Checks the height and the shadow of a painted search tile against values worked out from the
 * painter's own fonts and constants, so the expectations hold whatever font the machine supplies.
 * Heights come from extent() for a tile and a width, and are compared with the frame plus the
 * tallest content. The shadow test paints the same tile twice into an image, at hover 0 and hover
 * 1, and compares single pixels.
 */
#include "presentation/workspace/sidebar/search_tile_painter.h"

#include "application/services/theme/app_theme_catalog.h"
#include "presentation/workspace/sidebar/text_measurement.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace quillory {
namespace {

class SearchTilePainterTest : public ::testing::Test {
protected:
    // Declared before the painter because the painter is initialised from it, and members are
    // built in order of declaration.
    QFont base;
    SearchTilePainter painter{base};
    static constexpr int kWidth = 280;
    // Border and padding above and below.
    static constexpr int kFrame = 2 * (SearchTilePainter::kBorder + SearchTilePainter::kPaddingVertical);

    // A single space never wraps, so this is the height of exactly one line in the given font.
    int line(const QFont& font) const { return TextMeasurement::height(font, QStringLiteral(" "), 1); }
    int previewLines(int lines) const
    {
        // Rounds up after multiplying, not per line: at a font height of 14.4 two lines give 29
        // px, where rounding each line first would give 30.
        return SearchTilePainter::kPreviewGap + int(std::ceil(QFontMetricsF(painter.previewFont()).height() * lines));
    }
};

TEST_F(SearchTilePainterTest, TheHeightFollowsTheTextsItShows)
{
    const int title = line(painter.titleFont());
    const int label = line(painter.labelFont());
    // 570 characters, far beyond two lines at the test's width, so the cap on preview lines
    // decides the height.
    const QString longText = QString(QStringLiteral("deploy the service ")).repeated(30);
    struct Case {
        const char* name;
        SearchTile tile;
        int expected;
    };
    // Title and trailing column stand side by side, so the taller one sets the height and they are
    // never added together. A preview goes below and adds its gap and lines.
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
    // Only the order of the two heights is compared, since where the text wraps depends on the
    // font.
    EXPECT_LT(painter.extent(tile, 900), painter.extent(tile, 160));
}

// A resting tile casts the theme's faint neutral shadow below it; under the pointer the shadow
// becomes the primary colour's glow and the fill moves toward the selection's surface.
TEST_F(SearchTilePainterTest, AHoveredTileGlowsInThePrimaryColourWhereARestingOneCastsANeutralShadow)
{
    const AppThemeData& theme = AppThemeCatalog::fallbackTheme();
    const QColor background(Qt::white);
    SidebarColors colors;
    colors.surface = QColor(250, 250, 250);
    colors.selectedSurface = QColor(200, 210, 255);
    colors.outline = QColor(220, 220, 220);
    colors.primary = theme.scheme.primary;
    const SearchTile tile{.title = "Deploy"};
    // Leaves 30 px on the left, right and top, and 39 rows of pixels below, so a shadow has room
    // to fall inside the image.
    const QRect box(30, 30, kWidth, painter.extent(tile, kWidth));
    const auto paintAt = [&](qreal hover) {
        QImage image(kWidth + 60, box.bottom() + 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(background);
        QPainter p(&image);
        painter.paint(p, box, tile, colors, hover, theme);
        return image;
    };
    const QImage resting = paintAt(0);
    const QImage hovered = paintAt(1);
    // Just below the tile's bottom edge, in the middle: only the shadow reaches there.
    const QPoint below(box.center().x(), box.bottom() + 4);
    EXPECT_NE(resting.pixelColor(below), background) << "a resting tile casts a shadow";
    const QColor glow = hovered.pixelColor(below);
    const auto towardPrimary = [&](const QColor& c) {
        // Hue runs from 0 to 1, so 0.08 is about 29 degrees of the colour circle. The saturation
        // floor is needed because a near-grey pixel still reports a hue, which could land close to
        // the primary by rounding alone.
        return std::abs(c.hueF() - theme.scheme.primary.hueF()) < 0.08 && c.saturationF() > 0.02;
    };
    EXPECT_TRUE(towardPrimary(glow)) << "hovered glow " << glow.name().toStdString();
    EXPECT_FALSE(towardPrimary(resting.pixelColor(below)));
    EXPECT_NE(hovered.pixelColor(box.center()), resting.pixelColor(box.center())) << "the fill moves";
}

} // namespace
} // namespace quillory
