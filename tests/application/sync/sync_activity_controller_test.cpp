/*
 * Tests how a controller counts the sync runs handed to track() and signals when it turns from
 * idle to busy or back. Gates hold the runs open, so a test starts a run, checks the count while
 * it waits, opens the gate and then drives the task to its end to collect the value or exception.
 * A signal spy separates a mere change in the count from a turn between idle and busy.
 */
#include "application/services/sync/sync_activity_controller.h"

#include "core/utils/async_gate.h"
#include "support/run_to_completion.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

namespace quillory {
namespace {

// The gate is taken by value, so the coroutine frame shares ownership of it for as long as the run
// is suspended.
QCoro::Task<int> waitThenReturn(std::shared_ptr<AsyncGate> gate, int value)
{
    co_await gate->wait();
    co_return value;
}

TEST(SyncActivityControllerTest, OverlappingRunsNotifyOnlyWhenActivityTurns)
{
    SyncActivityController controller;
    QSignalSpy changed(&controller, &SyncActivityController::changed);
    auto firstGate = AsyncGate::create();
    auto secondGate = AsyncGate::create();

    auto first = controller.track([firstGate] { return waitThenReturn(firstGate, 1); });
    EXPECT_TRUE(controller.isSyncing());
    EXPECT_EQ(changed.count(), 1);
    auto second = controller.track([secondGate] { return waitThenReturn(secondGate, 2); });
    EXPECT_EQ(controller.activeCount(), 2);
    // The count went from 1 to 2, but the controller was already busy, so the second run adds no
    // signal.
    EXPECT_EQ(changed.count(), 1);

    firstGate->open();
    EXPECT_EQ(testing::runToCompletion(std::move(first)), 1);
    EXPECT_EQ(controller.activeCount(), 1);
    EXPECT_TRUE(controller.isSyncing());
    EXPECT_EQ(changed.count(), 1);

    secondGate->open();
    EXPECT_EQ(testing::runToCompletion(std::move(second)), 2);
    EXPECT_FALSE(controller.isSyncing());
    EXPECT_EQ(changed.count(), 2);
}

TEST(SyncActivityControllerTest, FailuresLowerTheCountWhetherThrownAtOnceOrLater)
{
    SyncActivityController controller;
    QSignalSpy changed(&controller, &SyncActivityController::changed);

    auto thrownAtOnce = controller.track([]() -> QCoro::Task<void> { throw std::runtime_error("at once"); });
    // The count is back to 0 before the task is awaited; the exception stays in the task until
    // runToCompletion rethrows it.
    EXPECT_EQ(controller.activeCount(), 0);
    EXPECT_THROW(testing::runToCompletion(std::move(thrownAtOnce)), std::runtime_error);

    auto gate = AsyncGate::create();
    auto thrownLater = controller.track([gate]() -> QCoro::Task<void> {
        co_await gate->wait();
        throw std::runtime_error("later");
    });
    EXPECT_EQ(controller.activeCount(), 1);
    gate->open();
    EXPECT_THROW(testing::runToCompletion(std::move(thrownLater)), std::runtime_error);
    EXPECT_EQ(controller.activeCount(), 0);
    // Each of the two failed runs turned the controller busy and idle again: 2 runs x 2 turns = 4.
    EXPECT_EQ(changed.count(), 4);
}

TEST(SyncActivityControllerTest, AfterDisposeRunsUncountedAndSilent)
{
    SyncActivityController controller;
    QSignalSpy changed(&controller, &SyncActivityController::changed);
    auto gate = AsyncGate::create();
    auto inFlight = controller.track([gate] { return waitThenReturn(gate, 1); });
    EXPECT_EQ(changed.count(), 1);

    controller.dispose();
    auto gate2 = AsyncGate::create();
    auto afterDispose = controller.track([gate2] { return waitThenReturn(gate2, 7); });
    // Still the run from before dispose(); the later one executes but is not added.
    EXPECT_EQ(controller.activeCount(), 1);

    gate->open();
    gate2->open();
    EXPECT_EQ(testing::runToCompletion(std::move(inFlight)), 1);
    EXPECT_EQ(testing::runToCompletion(std::move(afterDispose)), 7);
    EXPECT_EQ(controller.activeCount(), 0);
    // The earlier run lowered the count to 0, yet disposal silenced the signal for that turn.
    EXPECT_EQ(changed.count(), 1);
}

TEST(SyncActivityControllerTest, ControllerGoneWhileARunIsInFlight)
{
    auto gate = AsyncGate::create();
    // Declared outside the inner scope so that the suspended task outlives the controller that
    // tracked it.
    std::optional<QCoro::Task<int>> task;
    {
        SyncActivityController controller;
        task = controller.track([gate] { return waitThenReturn(gate, 3); });
    }
    gate->open();
    EXPECT_EQ(testing::runToCompletion(std::move(*task)), 3);
}

} // namespace
} // namespace quillory
