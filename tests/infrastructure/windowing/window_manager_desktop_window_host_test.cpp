/*
 * Drives a real QWindow through its host and checks both directions: calls on the host change the
 * window, and changes to the window reach listeners as events. Forwarding needs two steps, adding
 * a listener and initializing the host, and it ends with dispose. The last test covers a host that
 * outlives its window.
 */
#include "infrastructure/windowing/window_manager_desktop_window_host.h"

#include "infrastructure/windowing/desktop_window_host_listener.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Writes down each callback as a word in order of arrival, so a test can compare a whole sequence
// and notice duplicates.
class RecordingListener final : public DesktopWindowHostListener {
public:
    void onWindowGeometryChanged() override { events.append("geometry"); }
    void onWindowGeometryChangeEnded() override { events.append("ended"); }
    void onWindowMaximized() override { events.append("maximized"); }
    void onWindowUnmaximized() override { events.append("unmaximized"); }
    void onWindowBlurred() override { events.append("blurred"); }

    QStringList events;
};

class WindowManagerDesktopWindowHostTest : public ::testing::Test {
protected:
    void SetUp() override { window.setGeometry(QRect(10, 20, 400, 300)); }

    // Declared before the host, which takes its address, so the window is built first and
    // destroyed after it.
    QWindow window;
    WindowManagerDesktopWindowHost host{&window};
    RecordingListener listener;
};

TEST_F(WindowManagerDesktopWindowHostTest, SnapshotAndBoundsFollowTheWindow)
{
    EXPECT_EQ(host.snapshot().bounds, QRectF(10, 20, 400, 300));

    // Values go to the nearest whole pixel. The height 350.7 becomes 351; taking it from the
    // rounded edges instead would give 391 - 41 = 350.
    host.setBounds(QRectF(30.4, 40.6, 500.2, 350.7));
    EXPECT_EQ(window.geometry(), QRect(30, 41, 500, 351));

    host.maximize();
    EXPECT_TRUE(host.snapshot().isMaximized);
    host.setFullScreen(true);
    EXPECT_TRUE(host.snapshot().isFullScreen);
    host.setFullScreen(false);
    host.unmaximize();
    EXPECT_FALSE(host.snapshot().isMaximized);
    EXPECT_FALSE(host.snapshot().isFullScreen);
}

TEST_F(WindowManagerDesktopWindowHostTest, ForwardsWindowChangesOnlyWhileInitialized)
{
    // Adding the same listener twice must not double its events, nor must the second
    // ensureInitialized below: the later move is expected to give a single "geometry".
    host.addListener(&listener);
    host.addListener(&listener);
    window.setGeometry(QRect(11, 20, 400, 300));
    EXPECT_TRUE(listener.events.isEmpty());

    host.ensureInitialized();
    host.ensureInitialized();
    // Each move in this test uses a new x, because setting an unchanged geometry would produce no
    // event to forward.
    window.setGeometry(QRect(12, 20, 400, 300));
    EXPECT_EQ(listener.events, QStringList({"geometry"}));

    listener.events.clear();
    window.setWindowStates(Qt::WindowMaximized);
    window.setWindowStates(Qt::WindowMaximized | Qt::WindowFullScreen);
    window.setWindowStates(Qt::WindowNoState);
    // filter() matches substrings, so "maximized" also picks up "unmaximized" while dropping
    // geometry events. Entering full screen with the maximized flag still set adds neither word.
    EXPECT_EQ(listener.events.filter("maximized"), QStringList({"maximized", "unmaximized"}));

    host.dispose();
    listener.events.clear();
    window.setGeometry(QRect(13, 20, 400, 300));
    EXPECT_TRUE(listener.events.isEmpty());
}

TEST_F(WindowManagerDesktopWindowHostTest, HidingTheWindowCountsAsABlur)
{
    host.ensureInitialized();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Added after the window is exposed, so events from showing it are not recorded.
    host.addListener(&listener);
    window.hide();
    EXPECT_TRUE(listener.events.contains("blurred"));
}

TEST_F(WindowManagerDesktopWindowHostTest, WorkAreasListEveryScreenWithThePrimaryMarked)
{
    const auto areas = host.workAreas();
    ASSERT_EQ(areas.size(), static_cast<std::size_t>(QGuiApplication::screens().size()));
    EXPECT_TRUE(areas.front().isPrimary);
    EXPECT_EQ(areas.front().rect, QRectF(QGuiApplication::primaryScreen()->availableGeometry()));
}

// Uses no fixture, since there the window is a member and could not be deleted early. The host has
// to notice the deletion and throw instead of reading a destroyed window.
TEST(WindowManagerDesktopWindowHostGoneTest, AWindowThatIsGoneFailsQueries)
{
    auto* window = new QWindow;
    WindowManagerDesktopWindowHost host(window);
    delete window;
    EXPECT_ANY_THROW(host.snapshot());
}

} // namespace
} // namespace quillory
