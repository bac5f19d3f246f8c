#include "presentation/workspace/attachments/attachment_strip_painter.h"
#include "presentation/workspace/attachments/attachment_tile_hover_animation.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(AttachmentTileHoverAnimationTest, ButtonsComeInOnATileAndGoOnceThePointerLeaves)
{
    AttachmentTileHoverAnimation animation;
    int repaints = 0;
    QObject::connect(&animation, &AttachmentTileHoverAnimation::changed, [&] { ++repaints; });

    QElapsedTimer clock;
    clock.start();
    animation.setHoveredKey("first/0");
    EXPECT_EQ(animation.key(), "first/0");
    EXPECT_TRUE(animation.isHovered());
    EXPECT_LT(animation.progress(), 1.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return animation.progress() >= 1.0; }, 1000));
    // About its duration, not instantly and not much longer.
    EXPECT_GE(clock.elapsed(), AttachmentTileHoverAnimation::kDurationMs - 20);
    EXPECT_GT(repaints, 2);

    // Asking again for the same tile changes nothing.
    repaints = 0;
    animation.setHoveredKey("first/0");
    EXPECT_EQ(repaints, 0);

    // Another tile starts from hidden; the last one's buttons are not drawn any longer.
    animation.setHoveredKey("first/1");
    EXPECT_EQ(animation.key(), "first/1");
    EXPECT_LT(animation.progress(), 0.5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return animation.progress() >= 1.0; }, 1000));

    // Leaving keeps the tile while its buttons fade, then lets it go.
    animation.setHoveredKey(QString());
    EXPECT_FALSE(animation.isHovered());
    EXPECT_EQ(animation.key(), "first/1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return animation.key().isEmpty(); }, 1000));
    EXPECT_EQ(animation.progress(), 0.0);

    // Coming back while they fade turns them around from where they are.
    animation.setHoveredKey("first/2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return animation.progress() >= 1.0; }, 1000));
    animation.setHoveredKey(QString());
    QTest::qWait(40);
    const qreal fading = animation.progress();
    animation.setHoveredKey("first/2");
    EXPECT_GT(animation.progress(), 0.0);
    EXPECT_NEAR(animation.progress(), fading, 0.2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return animation.progress() >= 1.0; }, 1000));
}

TEST(AttachmentTileHoverAnimationTest, AButtonGrowsFromItsHiddenSizeAboutItsCentre)
{
    const QRect full(100, 40, 26, 26);
    struct Case {
        qreal progress;
        qreal side;
    };
    // The size eases out: seven eighths of the way at half the time.
    const std::vector<Case> cases = {{0, 18}, {0.5, 18 + 8 * 0.875}, {1, 26}, {-1, 18}, {2, 26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        const QRectF rect = AttachmentStripPainter::buttonRectAt(full, c.progress);
        EXPECT_NEAR(rect.width(), c.side, 1e-9);
        EXPECT_NEAR(rect.height(), c.side, 1e-9);
        EXPECT_EQ(rect.center(), QRectF(full).center());
    }
}

} // namespace
} // namespace quillory
