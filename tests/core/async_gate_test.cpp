/*
 * Checks that a waiter hands control back to the event loop before it goes on, whether the gate
 * opens later or is open already. The coroutines and the test bodies append to one log, and its
 * order is the evidence.
 */
#include "core/utils/async_gate.h"

#include "support/run_to_completion.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// The shared pointer is taken by value so that the suspended coroutine keeps the gate alive; the
// log is a reference and must outlive the task.
QCoro::Task<void> waitAndLog(std::shared_ptr<AsyncGate> gate, QStringList& log, QString name)
{
    log << name + QStringLiteral(" waits");
    co_await gate->wait();
    log << name + QStringLiteral(" resumed");
}

TEST(AsyncGateTest, WaitersResumeFromTheEventLoopNeverInsideOpen)
{
    QStringList log;
    auto gate = AsyncGate::create();
    auto first = waitAndLog(gate, log, QStringLiteral("first"));
    auto second = waitAndLog(gate, log, QStringLiteral("second"));

    gate->open();
    log << QStringLiteral("opened");
    // Opening twice must not resume the waiters a second time.
    gate->open();
    EXPECT_TRUE(gate->isOpen());

    testing::runToCompletion(std::move(first));
    testing::runToCompletion(std::move(second));
    EXPECT_EQ(log, (QStringList{"first waits", "second waits", "opened", "first resumed", "second resumed"}));
}

TEST(AsyncGateTest, WaitingOnAnOpenGateStillYieldsOnce)
{
    QStringList log;
    auto task = waitAndLog(AsyncGate::createOpen(), log, QStringLiteral("late"));
    log << QStringLiteral("caller goes on");

    testing::runToCompletion(std::move(task));
    EXPECT_EQ(log, (QStringList{"late waits", "caller goes on", "late resumed"}));
}

} // namespace
} // namespace quillory
