/*
 * Holds two overlapping sync runs open on gates the test controls, and reads the button's turning
 * state, angle, tooltip and accessible name between the steps. The button learns of the runs
 * through the controller, which wraps each one in a task. Opening the gates one by one shows that
 * the first run to end leaves the arrows turning.
 */
#include "application/services/sync/sync_activity_controller.h"
#include "core/utils/async_gate.h"
#include "presentation/workspace/sync/sync_now_icon_button.h"
#include "support/run_to_completion.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// The gate is taken by value, so the coroutine's own frame keeps it alive while suspended,
// whatever becomes of the lambda that made the call.
QCoro::Task<> waitFor(std::shared_ptr<AsyncGate> gate)
{
    co_await gate->wait();
}

// The arrows turn while any run waits or runs, come to rest upright when the last one ends, and a
// press during a run still asks for another.
TEST(SyncNowIconButtonTest, TurnsWhileARunIsInFlightAndRestsUprightAfterTheLast)
{
    SyncActivityController activity;
    SyncNowIconButton button(activity);
    button.show();
    EXPECT_FALSE(button.isTurning());
    EXPECT_EQ(button.toolTip(), "Sync now");
    EXPECT_EQ(button.accessibleName(), "Sync now");

    const std::shared_ptr<AsyncGate> first = AsyncGate::create();
    const std::shared_ptr<AsyncGate> second = AsyncGate::create();
    QCoro::Task<> one = activity.track([first] { return waitFor(first); });
    QCoro::Task<> two = activity.track([second] { return waitFor(second); });
    EXPECT_TRUE(button.isSyncing());
    EXPECT_TRUE(button.isTurning());
    EXPECT_EQ(button.toolTip(), "Sync in progress");
    EXPECT_EQ(button.accessibleName(), "Sync in progress");
    EXPECT_TRUE(QTest::qWaitFor([&] { return button.rotation() > 0.0; }, 2000));

    QSignalSpy pressed(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(pressed.count(), 1) << "the button stays enabled during a run";

    // Opening the gate only lets the run finish; its task is driven to the end before the button
    // is read again.
    first->open();
    testing::runToCompletion(std::move(one));
    EXPECT_TRUE(button.isTurning()) << "another run is still in flight";
    second->open();
    testing::runToCompletion(std::move(two));
    EXPECT_FALSE(button.isTurning());
    EXPECT_EQ(button.rotation(), 0.0);
    EXPECT_EQ(button.toolTip(), "Sync now");
}

} // namespace
} // namespace quillory
