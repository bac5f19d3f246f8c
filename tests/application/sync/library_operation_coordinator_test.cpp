/*
 * Checks that the coordinator runs operations one at a time in call order, and that a call made
 * from inside an operation can run at once. Operations log their start and end around turns of the
 * event loop, so an overlap would show in the order of the log. Each operation receives a context,
 * and handing it back to enqueue marks a call as nested; a call with no context, or with one from
 * another queue, waits its turn. Results and exceptions come back through the task that enqueue
 * returns.
 */
#include "application/services/sync/library_operation_coordinator.h"

#include "support/run_to_completion.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

namespace quillory {
namespace {

// Gives the event loop a turn, as a real operation does at each database or network wait.
QCoro::Task<void> yieldToEventLoop()
{
    co_await AsyncGate::createOpen()->wait();
}

class LibraryOperationCoordinatorTest : public ::testing::Test {
protected:
    // An operation that logs its start and end around a few turns of the event loop.
    auto loggedOperation(const QString& name, bool fails = false)
    {
        // The coroutine reads its captures through the lambda object after every wait, so that
        // object has to live until the operation ends, not just until its first wait.
        return [this, name, fails](LibraryOperationContext) -> QCoro::Task<QString> {
            log << name + QStringLiteral(" start");
            co_await yieldToEventLoop();
            co_await yieldToEventLoop();
            log << name + QStringLiteral(" end");
            // Fails after the end is logged, so a failing operation leaves the same two log lines
            // as a successful one.
            if (fails) {
                throw std::runtime_error("operation failed");
            }
            co_return name;
        };
    }

    LibraryOperationCoordinator coordinator;
    QStringList log;
};

TEST_F(LibraryOperationCoordinatorTest, RunsOperationsOneAtATimeInCallOrderEvenAfterAFailure)
{
    // The failing operation goes first, so the two behind it show that the queue moves on after an
    // exception.
    auto first = coordinator.enqueue(loggedOperation(QStringLiteral("first"), true));
    auto second = coordinator.enqueue(loggedOperation(QStringLiteral("second")));
    auto third = coordinator.enqueue(loggedOperation(QStringLiteral("third")));
    EXPECT_FALSE(coordinator.isIdle());

    // The exception comes out of the failed operation's own task; the tasks behind it still give
    // their values.
    EXPECT_THROW(testing::runToCompletion(std::move(first)), std::runtime_error);
    EXPECT_EQ(testing::runToCompletion(std::move(second)), QStringLiteral("second"));
    EXPECT_EQ(testing::runToCompletion(std::move(third)), QStringLiteral("third"));

    EXPECT_EQ(log, (QStringList{"first start", "first end", "second start", "second end", "third start", "third end"}));
    EXPECT_TRUE(coordinator.isIdle());
}

TEST_F(LibraryOperationCoordinatorTest, OperationOnAnIdleQueueStartsOnlyAfterTheCallersStep)
{
    bool started = false;
    auto task = coordinator.enqueue([&started](LibraryOperationContext) -> QCoro::Task<void> {
        started = true;
        co_return;
    });
    // A QCoro task runs up to its first wait as soon as it is called, so a false here means the
    // coordinator itself put the operation off.
    EXPECT_FALSE(started);

    testing::runToCompletion(std::move(task));
    EXPECT_TRUE(started);
}

TEST_F(LibraryOperationCoordinatorTest, NestedCallWithTheOperationsContextRunsAtOnceBeforeLaterOperations)
{
    auto outer = coordinator.enqueue([this](LibraryOperationContext context) -> QCoro::Task<QString> {
        log << QStringLiteral("outer start");
        co_await yieldToEventLoop();
        bool nestedStartedAtOnce = false;
        // Passing the outer operation's context lets this call run now, ahead of "later", which is
        // enqueued before this line is reached.
        auto nested = coordinator.enqueue(
            [this, &nestedStartedAtOnce](LibraryOperationContext) -> QCoro::Task<QString> {
                nestedStartedAtOnce = true;
                log << QStringLiteral("nested start");
                co_await yieldToEventLoop();
                log << QStringLiteral("nested end");
                co_return QStringLiteral("nested");
            },
            context);
        // Checked before the await: the nested operation has already begun by the time enqueue
        // returns.
        EXPECT_TRUE(nestedStartedAtOnce);
        // The outer operation waits for the nested one here. If the nested one were queued behind
        // it, each would wait for the other and neither would end.
        const QString result = co_await std::move(nested);
        log << QStringLiteral("outer end");
        co_return result;
    });
    auto later = coordinator.enqueue(loggedOperation(QStringLiteral("later")));

    EXPECT_EQ(testing::runToCompletion(std::move(outer)), QStringLiteral("nested"));
    testing::runToCompletion(std::move(later));
    EXPECT_EQ(log, (QStringList{"outer start", "nested start", "nested end", "outer end", "later start", "later end"}));
}

TEST_F(LibraryOperationCoordinatorTest, ContextOfAnotherQueueOrNoneWaitsItsTurn)
{
    // A context taken from a second queue, kept after its operation has ended. It must not open
    // the way into this coordinator.
    LibraryOperationCoordinator other;
    LibraryOperationContext otherContext;
    testing::runToCompletion(other.enqueue([&otherContext](LibraryOperationContext context) -> QCoro::Task<void> {
        otherContext = context;
        co_return;
    }));

    auto running = coordinator.enqueue(loggedOperation(QStringLiteral("running")));
    bool startedAtOnce = false;
    auto foreign = coordinator.enqueue(
        [&startedAtOnce](LibraryOperationContext) -> QCoro::Task<void> {
            startedAtOnce = true;
            co_return;
        },
        otherContext);
    // In the nested test the flag is already set at this point; with a foreign context it must
    // still be false.
    EXPECT_FALSE(startedAtOnce);

    testing::runToCompletion(std::move(running));
    testing::runToCompletion(std::move(foreign));
    EXPECT_TRUE(startedAtOnce);
}

TEST_F(LibraryOperationCoordinatorTest, CallFromOutsideWhileAnOperationWaitsQueuesBehindIt)
{
    // A timer or a click during an operation's wait is not inside the operation.
    std::optional<QCoro::Task<QString>> fromOutside;
    auto running = coordinator.enqueue([this, &fromOutside](LibraryOperationContext) -> QCoro::Task<QString> {
        log << QStringLiteral("running start");
        // A queued call is delivered by the event loop during the waits below, when the operation
        // is suspended. It passes no context, so it must line up behind the operation.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, &fromOutside] { fromOutside = coordinator.enqueue(loggedOperation(QStringLiteral("outside"))); },
            Qt::QueuedConnection);
        co_await yieldToEventLoop();
        co_await yieldToEventLoop();
        log << QStringLiteral("running end");
        co_return QString();
    });

    testing::runToCompletion(std::move(running));
    // The task exists only if the queued call was delivered while the operation ran; without it
    // the next line would read an empty optional.
    ASSERT_TRUE(fromOutside);
    testing::runToCompletion(std::move(*fromOutside));
    EXPECT_EQ(log, (QStringList{"running start", "running end", "outside start", "outside end"}));
}

} // namespace
} // namespace quillory
