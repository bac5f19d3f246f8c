/*
 * Checks when tracked background work counts as idle: coroutines are held on gates, either started
 * to run on their own or wrapped for a caller to await, then released while the running count is
 * read. One test watches the count fall step by step to idle. The other checks that a failure
 * reaches the caller and still leaves the count at zero.
 */
#include "application/workspace/workspace_work.h"

#include "core/quillory_error.h"
#include "core/utils/async_gate.h"
#include "support/run_to_completion.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quillory {
namespace {

using testing::runToCompletion;

// Work that runs until its gate opens, then fails when asked to.
QCoro::Task<> waitFor(std::shared_ptr<AsyncGate> gate, bool fails)
{
    co_await gate->wait();
    if (fails) {
        throw StateError(QStringLiteral("the write failed"));
    }
}

// Waits for the work, noting when it is idle.
QCoro::Task<> noteIdle(WorkspaceWork& work, bool& idle)
{
    QCoro::Task<> waiting = work.waitUntilIdle();
    co_await std::move(waiting);
    idle = true;
}

TEST(WorkspaceWorkTest, IsIdleOnlyOnceStartedAndCountedWorkHaveEndedFailuresIncluded)
{
    WorkspaceWork work;
    const auto started = AsyncGate::create();
    const auto counted = AsyncGate::create();
    work.start(waitFor(started, true));
    QCoro::Task<> awaitedByItsCaller = work.counted(waitFor(counted, false));
    EXPECT_EQ(work.runningCount(), 2);

    bool idle = false;
    // The coroutine starts on the call and then stays suspended in its wait, so it still sets
    // `idle` later although its task is dropped here.
    noteIdle(work, idle);
    started->open();
    // The work behind this gate throws, yet the count must still drop from 2 to 1.
    EXPECT_TRUE(QTest::qWaitFor([&] { return work.runningCount() == 1; }));
    EXPECT_FALSE(idle);

    counted->open();
    runToCompletion(std::move(awaitedByItsCaller));
    EXPECT_TRUE(QTest::qWaitFor([&] { return idle; }));
    EXPECT_EQ(work.runningCount(), 0);
}

TEST(WorkspaceWorkTest, CountedWorkHandsItsFailureToItsCaller)
{
    WorkspaceWork work;
    const auto gate = AsyncGate::create();
    QCoro::Task<> saving = work.counted(waitFor(gate, true));
    gate->open();
    EXPECT_THROW(runToCompletion(std::move(saving)), StateError);
    runToCompletion(work.waitUntilIdle());
    EXPECT_EQ(work.runningCount(), 0);
}

} // namespace
} // namespace quillory
