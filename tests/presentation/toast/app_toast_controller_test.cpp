/*
 * Checks how a toast is shown, timed out, replaced and cleared, with time that moves only when a
 * test calls timers.advance. The fixture gives the controller timers on a manual clock and counts
 * its changed signals. The last test goes through the free functions, which act on the shared
 * controller instance.
 */
#include "presentation/toast/app_toast_controller.h"

#include "presentation/toast/show_app_toast.h"
#include "support/manual_timer_factory.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace quillory {
namespace {

class AppToastControllerTest : public ::testing::Test {
protected:
    QString shown() const { return controller.current() ? controller.current()->message : QString(); }

    // Each member is built from the one before it, so the order matters.
    testing::ManualClock clock;
    testing::ManualTimerFactory timers{clock};
    AppToastController controller{timers};
    QSignalSpy changed{&controller, &AppToastController::changed};
};

TEST_F(AppToastControllerTest, ShowsTrimmedAndHidesAfterItsDuration)
{
    // The no-break space at the front is trimmed like the ordinary space and the line break.
    controller.show(QString::fromUtf8("\u00a0 Logged out.\n"), 5000, AppToastTone::success);
    EXPECT_EQ(shown(), "Logged out.");
    EXPECT_EQ(controller.current()->tone, AppToastTone::success);
    timers.advance(4999);
    EXPECT_EQ(shown(), "Logged out.");
    timers.advance(1);
    EXPECT_FALSE(controller.current());
    // Once for showing and once for hiding.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(AppToastControllerTest, BlankMessageLeavesTheShownToastAndItsTimeAlone)
{
    controller.show("Saved.");
    timers.advance(3000);
    controller.show(" \n\t ");
    EXPECT_EQ(shown(), "Saved.");
    EXPECT_EQ(changed.count(), 1);
    // 3000 and 2000 make the default 5000, counted from "Saved."; the blank message did not
    // restart it.
    timers.advance(2000);
    EXPECT_FALSE(controller.current());
}

TEST_F(AppToastControllerTest, ANewToastReplacesTheOldOneWithItsFullDuration)
{
    controller.show("first");
    timers.advance(3000);
    controller.show("second", 10000, AppToastTone::error);
    EXPECT_EQ(controller.current()->id, 1);
    // This is 10000 after "first" was shown, well past its time, so a timer left over from it
    // would have hidden "second" by now.
    timers.advance(7000);
    EXPECT_EQ(shown(), "second");
    timers.advance(3000);
    EXPECT_FALSE(controller.current());
}

TEST_F(AppToastControllerTest, ClearingAnnouncesOnlyWhatWasShown)
{
    controller.clear();
    EXPECT_EQ(changed.count(), 0);
    controller.show("x");
    controller.clear(false);
    EXPECT_FALSE(controller.current());
    // Still the 1 from showing: clear(false) hides without announcing.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(AppToastControllerTest, ACallerClearingItsOwnToastLeavesANewerOne)
{
    controller.show("Checking for updates...");
    const int mine = controller.current()->id;
    controller.show("Project deleted.");
    // The newer toast has another id, so the clear is skipped.
    if (controller.current() && controller.current()->id == mine) {
        controller.clear();
    }
    EXPECT_EQ(shown(), "Project deleted.");
}

TEST(ShowAppToastTest, AGoneViewShowsNothing)
{
    auto& controller = AppToastController::instance();
    // The instance is shared by the whole process, so an earlier toast could still be up.
    controller.clear();
    showAppToast(nullptr, "late");
    EXPECT_FALSE(controller.current());

    QWidget view;
    showAppToast(&view, "in time", AppToastTone::error);
    ASSERT_TRUE(controller.current());
    EXPECT_EQ(controller.current()->tone, AppToastTone::error);
    clearAppToast(nullptr);
    EXPECT_TRUE(controller.current());
    clearAppToast(&view);
    EXPECT_FALSE(controller.current());
}

} // namespace
} // namespace quillory
