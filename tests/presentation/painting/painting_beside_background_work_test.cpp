#include "core/utils/background_work_pool.h"

#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace quillory::testing {
namespace {

// Fills the whole widget, tall enough for the raster engine to split the fill over threads.
class TallFill : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(40, 90, 160, 200));
        painter.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 12, 12);
    }
};

// Every thread of the background pool busy (a backup archiving, a search organised) must not hold
// a frame: the painting's own helper threads are elsewhere.
TEST(PaintingBesideBackgroundWorkTest, AFramePaintsWhileEveryBackgroundThreadIsBusy)
{
    QThreadPool* pool = BackgroundWorkPool::instance();
    const int threads = pool->maxThreadCount();
    QSemaphore workMayEnd;
    QSemaphore workStarted;
    for (int i = 0; i < threads; ++i) {
        pool->start([&] {
            workStarted.release();
            workMayEnd.acquire();
        });
    }
    ASSERT_TRUE(workStarted.tryAcquire(threads, 10'000));

    // Should the frame wait for the work, the work is let go after a while, so that the test fails
    // instead of hanging.
    std::atomic<bool> painted = false;
    std::atomic<bool> hadToLetWorkGo = false;
    std::thread guard([&] {
        for (int waited = 0; waited < 200 && !painted; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!painted) {
            hadToLetWorkGo = true;
        }
        workMayEnd.release(threads);
    });

    TallFill widget;
    widget.resize(640, 480);
    const QImage frame = widget.grab().toImage();
    painted = true;
    guard.join();
    pool->waitForDone();

    EXPECT_FALSE(hadToLetWorkGo) << "the frame waited for the background work";
    EXPECT_EQ(frame.size(), QSize(640, 480) * frame.devicePixelRatio());
}

} // namespace
} // namespace quillory::testing
