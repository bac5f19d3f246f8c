#include "presentation/notepad/notepad_drag_auto_scroller.h"

#include "support/manual_clock.h"
#include "support/manual_timer_factory.h"

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(NotepadDragAutoScrollerTest, TheStepFollowsTheEdgeZonesOfTheList)
{
    const QRect strip(100, 50, 400, 30);
    const QRect list(100, 50, 200, 500);
    const QRect narrow(100, 50, 60, 30);
    struct Case {
        const char* what;
        QRect box;
        QPoint pointer;
        Qt::Orientation orientation;
        int step;
    };
    const Case cases[] = {
        {"20 from the start", strip, {120, 60}, Qt::Horizontal, -7},
        {"exactly 34 from the start", strip, {134, 60}, Qt::Horizontal, -7},
        {"35 from the start", strip, {135, 60}, Qt::Horizontal, 0},
        {"the middle", strip, {300, 60}, Qt::Horizontal, 0},
        {"20 from the end", strip, {480, 60}, Qt::Horizontal, 7},
        {"on the bottom edge", strip, {480, 80}, Qt::Horizontal, 7},
        {"below the strip", strip, {480, 81}, Qt::Horizontal, 0},
        {"both zones: the start wins", narrow, {130, 60}, Qt::Horizontal, -7},
        {"near the top of the list", list, {150, 60}, Qt::Vertical, -7},
        {"near the bottom of the list", list, {150, 540}, Qt::Vertical, 7},
        {"beside the list, level with its top", list, {301, 50}, Qt::Vertical, 0},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(NotepadDragAutoScroller::stepFor(row.box, row.pointer, row.orientation), row.step) << row.what;
    }
}

TEST(NotepadDragAutoScrollerTest, ScrollsSevenPixelsATickUntilTheStartOrTheZoneIsLeft)
{
    testing::ManualClock clock;
    testing::ManualTimerFactory timers(clock);
    QScrollArea area;
    area.resize(400, 30);
    auto* content = new QWidget;
    content->setFixedSize(1400, 30);
    area.setWidget(content);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.show();
    QScrollBar* bar = area.horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(20);
    NotepadDragAutoScroller scroller(timers);
    const QPoint origin = area.viewport()->mapToGlobal(QPoint(0, 0));

    scroller.update(&area, Qt::Horizontal, origin + QPoint(20, 10));
    EXPECT_TRUE(scroller.isRunning());
    timers.advance(16);
    EXPECT_EQ(bar->value(), 13);
    timers.advance(32);
    EXPECT_EQ(bar->value(), 0);
    timers.advance(16);
    EXPECT_EQ(bar->value(), 0);

    scroller.update(&area, Qt::Horizontal, origin + QPoint(area.viewport()->width() - 10, 10));
    timers.advance(16);
    EXPECT_EQ(bar->value(), 7);
    // A move out of the zones stops it at once.
    scroller.update(&area, Qt::Horizontal, origin + QPoint(200, 10));
    EXPECT_FALSE(scroller.isRunning());
    timers.advance(160);
    EXPECT_EQ(bar->value(), 7);
    EXPECT_EQ(timers.activeCount(), 0);
}

} // namespace
} // namespace quillory
