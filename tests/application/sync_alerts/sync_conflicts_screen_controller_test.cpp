/*
 * Checks how the conflicts screen and the alerts indicator behave while their asynchronous work is
 * pending, overlaps or fails. Both run on scripted conflict operations, whose gates hold a call
 * open, and on a WorkspaceWork that can be waited on until idle. A test starts an action, looks at
 * the state in between, then opens the gate or lets the work settle and checks the result. For
 * loads and refreshes alike, the latest one decides, even when an earlier one ends after it.
 */
#include "application/sync_alerts/scripted_sync_conflicts.h"
#include "application/sync_alerts/sync_alerts_indicator.h"
#include "application/sync_alerts/sync_conflicts_screen_controller.h"
#include "application/workspace/workspace_work.h"
#include "support/run_to_completion.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory::testing {
namespace {

using LoadState = SyncConflictsScreenController::LoadState;

class SyncConflictsScreenControllerTest : public ::testing::Test {
protected:
    SyncConflictsScreenControllerTest()
    {
        conflicts.entries = {ScriptedSyncConflicts::entry(QStringLiteral("a")),
                             ScriptedSyncConflicts::entry(QStringLiteral("b"))};
    }
    // Waits for pending work while the controller and the operations still exist. A gate handed to
    // a call has to be open by then, or that work can't finish.
    ~SyncConflictsScreenControllerTest() override { settle(); }

    void settle() { runToCompletion(work.waitUntilIdle()); }

    // The order matters: the controller is built on the two members above it and is destroyed
    // before them.
    ScriptedSyncConflicts conflicts;
    WorkspaceWork work;
    SyncConflictsScreenController controller{conflicts, work};
};

TEST_F(SyncConflictsScreenControllerTest, ALoadShowsItsProgressThenTheCardsOrItsErrorUntilRetried)
{
    // The screen counts as loading even before the first reload(), so it doesn't pass for an
    // empty, finished list.
    EXPECT_EQ(controller.loadState(), LoadState::loading);
    controller.reload();
    EXPECT_EQ(controller.loadState(), LoadState::loading);
    settle();
    ASSERT_EQ(controller.loadState(), LoadState::loaded);
    ASSERT_EQ(controller.cards().rowCount(), 2);
    EXPECT_EQ(controller.cards().at(0).id, QStringLiteral("a"));

    conflicts.listingFailure = QStringLiteral("the library is closed");
    controller.reload();
    EXPECT_EQ(controller.cards().rowCount(), 0) << "a reload shows its progress, not the old cards";
    settle();
    EXPECT_EQ(controller.loadState(), LoadState::failed);
    EXPECT_EQ(controller.loadError(), QStringLiteral("the library is closed"));

    conflicts.listingFailure.reset();
    controller.reload();
    settle();
    EXPECT_EQ(controller.loadState(), LoadState::loaded);
    // One listing for each reload(); the failure did not start a retry of its own.
    EXPECT_EQ(conflicts.listings, 3);
}

TEST_F(SyncConflictsScreenControllerTest, AnOvertakenLoadLeavesNoTrace)
{
    const auto first = AsyncGate::create();
    // Only the first load gets a gate. The second finds none left and can finish while the first
    // is still held.
    conflicts.listingGates = {first};
    controller.reload();
    // Removing an entry between the loads tells them apart: the held one answers with two cards,
    // the later one with one.
    conflicts.entries.pop_back();
    controller.reload();
    // Waits for the state instead of calling settle(), which could not finish while the first load
    // is held.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.loadState() == LoadState::loaded; }, 2000));
    ASSERT_EQ(controller.cards().rowCount(), 1);
    first->open();
    // Lets the overtaken load run to its end; the count would go back to two if its answer were
    // applied.
    settle();
    EXPECT_EQ(controller.cards().rowCount(), 1);
}

TEST_F(SyncConflictsScreenControllerTest, ACardRunsOneActionAtATimeAndAnAcknowledgementReloadsTheList)
{
    controller.reload();
    settle();
    const auto acknowledging = AsyncGate::create();
    conflicts.acknowledgeGates = {acknowledging};

    controller.acknowledge(QStringLiteral("a"));
    // Both this repeat and the opening below are ignored, because card "a" is busy with the held
    // acknowledgement.
    controller.acknowledge(QStringLiteral("a"));
    controller.openAffectedItem(QStringLiteral("a"));
    EXPECT_TRUE(controller.cards().at(0).isAcknowledging);
    EXPECT_TRUE(controller.cards().at(0).isBusy());
    EXPECT_FALSE(controller.cards().at(1).isBusy()) << "another card stays free";
    // Gives a wrongly started second action the chance to reach the operations before their
    // records are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(conflicts.acknowledged, std::vector<QString>{QStringLiteral("a")});
    EXPECT_TRUE(conflicts.opened.empty());

    acknowledging->open();
    settle();
    // The first listing came from reload() above, the second from the finished acknowledgement.
    EXPECT_EQ(conflicts.listings, 2);
    ASSERT_EQ(controller.cards().rowCount(), 1);
    EXPECT_EQ(controller.cards().at(0).id, QStringLiteral("b"));
    EXPECT_FALSE(controller.isAcknowledging(QStringLiteral("a")));
}

TEST_F(SyncConflictsScreenControllerTest, AnOpeningClosesThePageOrSaysWhyItCouldNot)
{
    controller.reload();
    settle();
    QSignalSpy opened(&controller, &SyncConflictsScreenController::affectedItemOpened);
    QSignalSpy messages(&controller, &SyncConflictsScreenController::messageRaised);

    controller.openAffectedItem(QStringLiteral("a"));
    // The flag is set within the call itself, before any event is processed, and is cleared again
    // once the opening has ended.
    EXPECT_TRUE(controller.cards().at(0).isOpening);
    settle();
    EXPECT_EQ(opened.count(), 1);
    EXPECT_FALSE(controller.cards().at(0).isOpening);

    // The first outcome brings its own message. The second failed without one, so the controller
    // supplies the general text.
    const struct {
        SyncConflictOpenOutcome outcome;
        const char* message;
    } cases[] = {
        {SyncConflictOpenOutcome::conversationMissing(), "This task is no longer available locally."},
        {SyncConflictOpenOutcome{false, std::nullopt}, "Unable to open the affected item."},
    };
    for (const auto& testCase : cases) {
        conflicts.openOutcome = testCase.outcome;
        controller.openAffectedItem(QStringLiteral("b"));
        settle();
        ASSERT_FALSE(messages.isEmpty());
        // Taking the message out empties the spy, so the check above proves a new message in the
        // next round.
        EXPECT_EQ(messages.takeLast().at(0).toString(), QString::fromUtf8(testCase.message));
    }
    // Still the one from the successful opening; the failures raise a message but not this signal.
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(controller.cards().rowCount(), 2) << "the list stays as it was";
}

TEST(SyncAlertsIndicatorTest, OnlyTheLatestRefreshDecidesAndAFailedOneKeepsTheAnswer)
{
    ScriptedSyncConflicts conflicts;
    WorkspaceWork work;
    SyncAlertsIndicator indicator(conflicts, work);
    conflicts.entries = {ScriptedSyncConflicts::entry(QStringLiteral("a"))};
    runToCompletion(indicator.refreshNow());
    EXPECT_TRUE(indicator.hasVisibleSyncAlerts());

    // The earlier refresh still sees the alert but ends after the later one, which saw none.
    const auto earlier = AsyncGate::create();
    // The gate goes to the refresh started next; the refreshNow() after it finds none and ends
    // first.
    conflicts.listingGates = {earlier};
    indicator.refresh();
    conflicts.entries.clear();
    runToCompletion(indicator.refreshNow());
    EXPECT_FALSE(indicator.hasVisibleSyncAlerts());
    earlier->open();
    // refresh() gives the caller nothing to wait on, so its end is awaited through the shared
    // work.
    runToCompletion(work.waitUntilIdle());
    EXPECT_FALSE(indicator.hasVisibleSyncAlerts());

    conflicts.entries = {ScriptedSyncConflicts::entry(QStringLiteral("a"))};
    // Brings the answer back to true first. Left at false, a failure that reset the indicator
    // would look the same as one that kept it.
    runToCompletion(indicator.refreshNow());
    conflicts.listingFailure = QStringLiteral("closed");
    runToCompletion(indicator.refreshNow());
    EXPECT_TRUE(indicator.hasVisibleSyncAlerts());
}

} // namespace
} // namespace quillory::testing
