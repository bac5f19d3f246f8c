#include "presentation/notepad/notepad_drag_auto_scroller.h"

#include "support/manual_clock.h"
#include "support/manual_timer_factory.h"

#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>

#include <memory>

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

// The top strip: tabs side by side in a scroll area with no scroll bars.
std::unique_ptr<QAbstractScrollArea> tabStrip()
{
    auto area = std::make_unique<QScrollArea>();
    area->resize(400, 30);
    auto* content = new QWidget;
    content->setFixedSize(1400, 30);
    area->setWidget(content);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

// The left list: rows scrolled by pixels, with its scroll bar shown on the right.
std::unique_ptr<QAbstractScrollArea> leftList()
{
    auto list = std::make_unique<QListView>();
    QStringList rows;
    for (int i = 0; i < 200; ++i) {
        rows << QStringLiteral("Task %1").arg(i);
    }
    list->setModel(new QStringListModel(rows, list.get()));
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->resize(200, 400);
    return list;
}

TEST(NotepadDragAutoScrollerTest, ScrollsSevenPixelsATickUntilTheStartOrTheZoneIsLeft)
{
    struct Case {
        const char* what;
        std::unique_ptr<QAbstractScrollArea> (*make)();
        Qt::Orientation orientation;
    };
    const Case cases[] = {
        {"the top strip", tabStrip, Qt::Horizontal},
        {"the left list", leftList, Qt::Vertical},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        testing::ManualClock clock;
        testing::ManualTimerFactory timers(clock);
        const std::unique_ptr<QAbstractScrollArea> area = row.make();
        area->show();
        const bool horizontal = row.orientation == Qt::Horizontal;
        QScrollBar* bar = horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 100);
        const int length = horizontal ? area->width() : area->height();
        const int breadth = horizontal ? area->height() : area->width();
        // A point `along` the scrolling direction and `across` it, from the list's top left.
        const auto at = [&](int along, int across) {
            return area->mapToGlobal(horizontal ? QPoint(along, across) : QPoint(across, along));
        };
        NotepadDragAutoScroller scroller(timers);

        // Outside the zones nothing runs.
        scroller.update(area.get(), row.orientation, at(length / 2, breadth / 2));
        EXPECT_FALSE(scroller.isRunning());
        EXPECT_EQ(timers.activeCount(), 0);

        // Near the start it steps back until the start, and rests there.
        bar->setValue(20);
        scroller.update(area.get(), row.orientation, at(20, breadth / 2));
        EXPECT_TRUE(scroller.isRunning());
        timers.advance(16);
        EXPECT_EQ(bar->value(), 13);
        timers.advance(32);
        EXPECT_EQ(bar->value(), 0);
        timers.advance(16);
        EXPECT_EQ(bar->value(), 0);

        // Near the end (on the left list: over its scroll bar) it steps forward.
        scroller.update(area.get(), row.orientation, at(length - 10, breadth - 2));
        timers.advance(16);
        EXPECT_EQ(bar->value(), 7);
        timers.advance(16);
        EXPECT_EQ(bar->value(), 14);

        // A move out of the zones stops it at once.
        scroller.update(area.get(), row.orientation, at(length / 2, breadth / 2));
        EXPECT_FALSE(scroller.isRunning());
        timers.advance(160);
        EXPECT_EQ(bar->value(), 14);
        EXPECT_EQ(timers.activeCount(), 0);

        // So does a move out sideways, even level with the list's start edge.
        scroller.update(area.get(), row.orientation, at(0, breadth / 2));
        timers.advance(16);
        EXPECT_EQ(bar->value(), 7);
        scroller.update(area.get(), row.orientation, at(0, breadth + 1));
        EXPECT_FALSE(scroller.isRunning());
        timers.advance(160);
        EXPECT_EQ(bar->value(), 7);
    }
}

} // namespace
} // namespace quillory
