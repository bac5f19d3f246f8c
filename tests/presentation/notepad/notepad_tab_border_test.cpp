/*
 * Checks the shape of a tab's border, first as numbers, then as a path and last as pixels. The
 * size formulas are tried on ordinary and tiny rects; one rect then goes through the outline, the
 * closed path and a real stroke on a transparent image.
 */
#include "presentation/notepad/notepad_tab_border.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <gtest/gtest.h>

#include <algorithm>

namespace quillory {
namespace {

TEST(NotepadTabBorderTest, SlantAndCornerFollowTheTabsSize)
{
    struct Case {
        QRectF rect;
        qreal slant;
        qreal radius;
    };
    // A short side caps the values at a quarter of its length: width 1.6 gives 0.4 for both, and
    // height 4 gives radius 1.0 while the slant stays 0.5.
    const Case cases[] = {
        {{0, 0, 160, 26}, 0.5, 2.0},
        {{0, 0, 1.6, 26}, 0.4, 0.4},
        {{0, 0, 40, 4}, 0.5, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(NotepadTabBorder::slant(c.rect), c.slant);
        EXPECT_DOUBLE_EQ(NotepadTabBorder::cornerRadius(c.rect), c.radius);
    }
}

TEST(NotepadTabBorderTest, TheOutlineIsOpenAtTheBottomAndTheOuterPathClosesIt)
{
    const QRectF rect(10, 5, 100, 26);
    const QPainterPath outline = NotepadTabBorder::outline(rect);
    EXPECT_EQ(outline.pointAtPercent(0), rect.bottomLeft());
    EXPECT_EQ(outline.pointAtPercent(1), rect.bottomRight());
    EXPECT_TRUE(NotepadTabBorder::outerPath(rect).contains(QPointF(60, 30)));
    // Inside the rect, but cut off by the slant and the rounded corner.
    EXPECT_FALSE(NotepadTabBorder::outerPath(rect).contains(QPointF(10.1, 5.1)));

    // Stroked, the sides and the top are drawn and the bottom edge is not.
    QImage image(120, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        NotepadTabBorder::paint(painter, rect, QPen(Qt::black, 1));
        NotepadTabBorder::paint(painter, rect, QPen(Qt::NoPen));
    }
    // A slanted side can fall on either of two columns, so the stronger one counts.
    const auto inked = [&image](int x, int y) {
        return std::max(qAlpha(image.pixel(x, y)), qAlpha(image.pixel(x + 1, y)));
    };
    EXPECT_GT(qAlpha(image.pixel(60, 5)), 100);
    EXPECT_GT(inked(10, 20), 100);
    EXPECT_GT(inked(108, 20), 100);
    EXPECT_EQ(qAlpha(image.pixel(60, 30)), 0);
}

} // namespace
} // namespace quillory
