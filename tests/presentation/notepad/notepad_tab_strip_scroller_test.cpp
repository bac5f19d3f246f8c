/*
 * Sends wheel steps and arrow moves to a real scroll area and checks where its offset comes to
 * rest. Movement may take time, so the tests run the event loop until the offset arrives; the
 * wheel test also reads the pending target before and after.
 */
#include "presentation/notepad/notepad_tab_strip_scroller.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace quillory {
namespace {

struct Strip {
    Strip()
    {
        area.resize(400, 30);
        content->setFixedSize(1400, 30);
        area.setWidget(content);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.show();
    }

    // One wheel step as a mouse sends it: 120 eighths of a degree, no pixels.
    void wheel(QPoint angle)
    {
        QWheelEvent event(QPointF(10, 10), area.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area.viewport(), &event);
    }

    int offset() const { return area.horizontalScrollBar()->value(); }
    bool settles(int value) const
    {
        // Runs the event loop for up to two seconds; an offset already at the value passes at
        // once.
        return QTest::qWaitFor([&] { return offset() == value; }, 2000);
    }

    QScrollArea area;
    QWidget* content = new QWidget;
    // Declared after the area it refers to, so it is destroyed first.
    NotepadTabStripScroller scroller{area};
};

TEST(NotepadTabStripScrollerTest, QuickWheelStepsAddUpToOneTargetWithinTheStrip)
{
    Strip strip;
    for (int step = 0; step < 3; ++step) {
        strip.wheel(QPoint(0, -120));
    }
    // The three steps are sent before the event loop runs again, so they must add up from the
    // target, 3 × 100, not from the offset reached so far.
    EXPECT_EQ(strip.scroller.pendingWheelTarget(), 300);
    EXPECT_TRUE(strip.settles(300));
    EXPECT_FALSE(strip.scroller.pendingWheelTarget().has_value());

    // The end of the strip stops the steps; a sideways wheel is left to the strip.
    for (int step = 0; step < 20; ++step) {
        strip.wheel(QPoint(0, -120));
    }
    EXPECT_TRUE(strip.settles(strip.area.horizontalScrollBar()->maximum()));
    strip.wheel(QPoint(-120, 0));
    EXPECT_FALSE(strip.scroller.pendingWheelTarget().has_value());
}

TEST(NotepadTabStripScrollerTest, TheArrowsMoveTwoHundredTwentyPixelsAndStopAtTheStart)
{
    Strip strip;
    strip.scroller.scrollBy(-1);
    EXPECT_TRUE(strip.settles(0));
    strip.scroller.scrollBy(1);
    // Ends at 220 from 0: a step back kept as -220 would cancel this one.
    EXPECT_TRUE(strip.settles(220));
}

} // namespace
} // namespace quillory
