/*
 * Checks the geometry rules for placing a window: which work area it belongs to, how it is moved
 * or shrunk to fit, and when bounds are usable or count as equal. The clamping cases run as one
 * parameterized test over a table, and the other two functions are tested directly.
 */
#include "application/services/window_placement/window_bounds.h"

#include <gtest/gtest.h>

#include <limits>

namespace quillory {
namespace {

struct ClampCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    QRectF bounds;
    std::vector<WindowWorkArea> areas;
    QRectF expected;
};

class ClampWindowBoundsTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampWindowBoundsTest, MovesIntoOneWorkArea)
{
    const QRectF clamped = clampWindowBoundsToVisibleWorkArea(GetParam().bounds, GetParam().areas);
    // The edges are compared one by one because EXPECT_EQ is exact on doubles, while comparing
    // whole QRectF values allows a small tolerance.
    EXPECT_EQ(clamped.left(), GetParam().expected.left());
    EXPECT_EQ(clamped.top(), GetParam().expected.top());
    EXPECT_EQ(clamped.width(), GetParam().expected.width());
    EXPECT_EQ(clamped.height(), GetParam().expected.height());
}

const WindowWorkArea left{"left", QRectF(0, 0, 1920, 1080), false};
const WindowWorkArea right{"right", QRectF(1920, 0, 1280, 1024), true};
// Marked as primary on purpose: if empty areas were not skipped, this one would be chosen before
// the usable area listed after it.
const WindowWorkArea empty{"empty", QRectF(0, 0, 0, 1080), true};

// Bounds that touch no area go to the primary, or else to the first, and are pushed against its
// nearest edges: 800x600 in the right area ends at 3200 - 800 = 2400 and 1024 - 600 = 424.
// Otherwise the larger overlap decides. A window from 1900 to 2100 has 20 pixels on the left area
// and 180 on the right, so it moves to 1920. From 1820 to 2020 both have 100, and the first listed
// wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClampWindowBoundsTest,
    ::testing::Values(
        ClampCase{
            "FarOutsideGoesToThePrimary", QRectF(5000, 5000, 800, 600), {left, right}, QRectF(2400, 424, 800, 600)},
        ClampCase{"FarOutsideWithoutPrimaryGoesToTheFirst",
                  QRectF(5000, 5000, 800, 600),
                  {{"a", QRectF(0, 0, 1920, 1080), false}, {"b", QRectF(1920, 0, 1280, 1024), false}},
                  QRectF(1120, 480, 800, 600)},
        ClampCase{"LargerIsShrunkToTheAreaAtItsEdges", QRectF(-100, -50, 3000, 2000), {left}, QRectF(0, 0, 1920, 1080)},
        ClampCase{"EqualOverlapGoesToTheFirstListed",
                  QRectF(1820, 100, 200, 100),
                  {left, right},
                  QRectF(1720, 100, 200, 100)},
        ClampCase{"LargerOverlapWins", QRectF(1900, 100, 200, 100), {left, right}, QRectF(1920, 100, 200, 100)},
        ClampCase{"InsideStaysPut", QRectF(100.5, 200.25, 800, 600), {left}, QRectF(100.5, 200.25, 800, 600)},
        ClampCase{"NoAreasLeavesTheBounds", QRectF(5000, 5000, 800, 600), {}, QRectF(5000, 5000, 800, 600)},
        ClampCase{"OnlyEmptyAreasLeavesTheBounds", QRectF(5000, 5000, 800, 600), {empty}, QRectF(5000, 5000, 800, 600)},
        ClampCase{"EmptyAreasAreSkipped", QRectF(5000, 5000, 800, 600), {empty, left}, QRectF(1120, 480, 800, 600)},
        ClampCase{"InvalidBoundsAreLeftAlone", QRectF(5000, 5000, 0, 600), {left}, QRectF(5000, 5000, 0, 600)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowBoundsTest, ValidityAndSameness)
{
    EXPECT_TRUE(isValidWindowBounds(QRectF(-10, -10, 1, 1)));
    EXPECT_FALSE(isValidWindowBounds(QRectF(0, 0, 0, 10)));
    EXPECT_FALSE(isValidWindowBounds(QRectF(0, 0, 10, -1)));
    EXPECT_FALSE(isValidWindowBounds(QRectF(std::numeric_limits<double>::quiet_NaN(), 0, 10, 10)));
    EXPECT_FALSE(isValidWindowBounds(QRectF(0, 0, std::numeric_limits<double>::infinity(), 10)));

    // Each value may differ by less than half a pixel, and 0.5 is already too much. Width is
    // compared, not the right edge, which is off by 0.98 here (0.49 + 100.49 against 100).
    EXPECT_TRUE(sameWindowBounds(QRectF(0, 0, 100, 100), QRectF(0.49, -0.49, 100.49, 99.51)));
    EXPECT_FALSE(sameWindowBounds(QRectF(0, 0, 100, 100), QRectF(0.5, 0, 100, 100)));
    EXPECT_FALSE(sameWindowBounds(QRectF(0, 0, 100, 100), QRectF(0, 0, 100, 100.5)));
}

} // namespace
} // namespace quillory
