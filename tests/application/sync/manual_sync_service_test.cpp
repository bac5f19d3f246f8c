/*
 * Checks what a manual sync reports and what it leaves behind, with orchestrator results scripted
 * in advance, so no server takes part. The first test feeds results straight to the static
 * outcomeOf and looks at how they are classified. The fixture tests go through syncNow, which asks
 * the orchestrator for a run, hands the result to the resolution state and adds the number of
 * failed mutations to the outcome. The session and the resolution controller are real objects, so
 * a result can be followed into the state it sets or clears.
 */
#include "application/account/account_session_fixture.h"
#include "application/services/sync/manual_sync_service.h"
#include "application/services/sync/sync_resolution_state_controller.h"
#include "application/sync/scripted_sync_orchestrator.h"

namespace quillory {
namespace {

using testing::runToCompletion;
using Disposition = SyncOrchestratorResultDisposition;
using Push = ForegroundSyncPushDisposition;
using Pull = ForegroundSyncPullDisposition;

// Builds a run result that did reach the normal sync. The push totals and the pull result keep
// their defaults, so a case that needs figures sets them on the returned value, as pulledOne and
// retrying do.
SyncOrchestratorRunResult normalSync(Disposition disposition, std::optional<Push> push, SyncOrchestratorPullPhase phase,
                                     std::optional<Pull> pull)
{
    SyncOrchestratorNormalSyncResult normal;
    normal.pushDisposition = push;
    normal.pullPhase = phase;
    normal.pullDisposition = pull;
    return SyncOrchestratorRunResult{.disposition = disposition, .normalSync = normal};
}

// The baseline of the table below: both halves skipped for the same reason. The cases named "the
// same with" add one thing to it and expect the answer to flip.
SyncOrchestratorRunResult skippedForAMissingToken()
{
    return normalSync(Disposition::noOp, Push::skippedMissingToken, SyncOrchestratorPullPhase::skipped,
                      Pull::skippedMissingToken);
}

TEST(ManualSyncOutcomeTest, NotConfiguredOrAuthenticatedOnlyWhenNothingWasTriedOrIsWaiting)
{
    using Phase = SyncOrchestratorPullPhase;
    struct Case {
        const char* name;
        SyncOrchestratorRunResult result;
        qint64 failedMutations;
        bool expected;
    };
    // The push disposition is empty here, so the completed pull with its one applied change is
    // what rules out "not configured". The same value is used again after the loop for the
    // opposite question, whether useful work was done.
    SyncOrchestratorRunResult pulledOne = normalSync(Disposition::synced, std::nullopt, Phase::completed, std::nullopt);
    pulledOne.normalSync->pullResult = LocalSyncPullResult{.appliedCount = 1};
    SyncOrchestratorRunResult retrying = skippedForAMissingToken();
    retrying.normalSync->pushSummary.totals.retryableFailureCount = 1;
    // The rows that expect false mostly stay one step away from a row that expects true. "A pull
    // that failed" keeps both missing token dispositions and changes the phase alone. The first
    // row carries 3 failed mutations and still expects true: blockedNotConfigured decides by
    // itself, while after a skipped push and pull a single failed mutation is enough to turn the
    // answer.
    const std::vector<Case> cases = {
        {"nobody signed in", {Disposition::blockedNotConfigured}, 3, true},
        {"push and pull skipped for a missing token", skippedForAMissingToken(), 0, true},
        {"the same with one failed mutation", skippedForAMissingToken(), 1, false},
        {"the same with a retry scheduled", retrying, 0, false},
        {"no push context and no pull address",
         normalSync(Disposition::noOp, Push::skippedMissingContext, Phase::skipped, Pull::skippedNotConfigured), 0,
         true},
        {"nothing to push and no token to pull",
         normalSync(Disposition::noOp, std::nullopt, Phase::skipped, Pull::skippedMissingToken), 0, true},
        {"a pull that applied a change", pulledOne, 0, false},
        {"a pull that failed",
         normalSync(Disposition::noOp, Push::skippedMissingToken, Phase::failed, Pull::skippedMissingToken), 0, false},
        {"a push that ran", normalSync(Disposition::noOp, Push::pushed, Phase::skipped, Pull::skippedMissingToken), 0,
         false},
        {"the legal gate", {Disposition::blockedLegal}, 0, false},
        {"a push blocked for the legal status",
         normalSync(Disposition::noOp, Push::blockedLegalStatusUnavailable, Phase::skipped, Pull::skippedMissingToken),
         0, false},
        {"a pull blocked for another generation",
         normalSync(Disposition::noOp, Push::skippedMissingToken, Phase::skipped, Pull::blockedGenerationMismatch), 0,
         false},
        {"a recovery needed", {Disposition::needsSyncRecovery}, 0, false},
        {"a failed run", {Disposition::failed}, 0, false},
        {"a run that did no normal sync", {Disposition::noOp}, 0, false},
    };
    for (const Case& c : cases) {
        // All rows share one expectation, so the trace is what names the failing row.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocalManualSyncService::outcomeOf(c.result, c.failedMutations).isNotConfiguredOrAuthenticated(),
                  c.expected);
    }
    EXPECT_TRUE(LocalManualSyncService::outcomeOf(pulledOne, 0).didPerformUsefulSyncWork());
}

// Members are built in the order they are declared: run_ comes first because resolution_ takes
// references to its sessions and binding, and manualSync_ comes last because it uses the
// orchestrator and the controller. The session is restored in the constructor body, once all of
// them exist, and the controller is disposed before any member is destroyed.
class ManualSyncServiceTest : public testing::AccountSessionFixture {
protected:
    ManualSyncServiceTest() { runToCompletion(run_->sessions->restore()); }
    ~ManualSyncServiceTest() override { resolution_.dispose(); }

    std::unique_ptr<Run> run_ = start();
    SyncResolutionStateController resolution_{*run_->sessions, *run_->binding, clock()};
    testing::ScriptedSyncOrchestrator orchestrator_;
    qint64 failedMutations_ = 0;
    // The count is read from the fixture each time the callback's task runs, so a test can set
    // failedMutations_ after the service was built.
    LocalManualSyncService manualSync_{orchestrator_, resolution_,
                                       [this]() -> QCoro::Task<qint64> { co_return failedMutations_; }};
};

TEST_F(ManualSyncServiceTest, SyncNowRunsOnceAndCarriesTheRunsFiguresWithTheFailedMutations)
{
    SyncOrchestratorRunResult result =
        normalSync(Disposition::synced, Push::pushed, SyncOrchestratorPullPhase::completed, std::nullopt);
    // Every figure is different, so two swapped fields would show. The expected summary {1, 2, 3,
    // 4, 5} follows the order success, auto-handled, retryable, permanent, unsupported; readyCount
    // 9 and sentCount 8 have no place in it.
    LocalSyncPushResult& totals = result.normalSync->pushSummary.totals;
    totals = {.readyCount = 9,
              .sentCount = 8,
              .successCount = 1,
              .autoHandledConflictCount = 2,
              .retryableFailureCount = 3,
              .permanentFailureCount = 4,
              .unsupportedCount = 5};
    result.normalSync->pullResult = LocalSyncPullResult{.appliedCount = 6};
    result.localContent = LocalLibrarySyncContentSummary{1, 1, 1, 1};
    orchestrator_.answer({result});
    failedMutations_ = 7;

    const ManualSyncOutcome outcome = runToCompletion(manualSync_.syncNow());

    EXPECT_EQ(orchestrator_.requests(), QList<SyncOrchestratorRequest>{{SyncOrchestratorTrigger::manualSync}});
    EXPECT_EQ(outcome.summary, (ManualSyncSummary{1, 2, 3, 4, 5}));
    EXPECT_EQ(outcome.pushDisposition, Push::pushed);
    EXPECT_EQ(outcome.pullPhase, ManualSyncPullPhase::completed);
    EXPECT_EQ(outcome.pullResult->appliedCount, 6);
    EXPECT_EQ(outcome.disposition, Disposition::synced);
    EXPECT_EQ(outcome.localContent, result.localContent);
    EXPECT_EQ(outcome.failedMutationCount, 7);
}

TEST_F(ManualSyncServiceTest, SyncNowHandsTheResultToTheResolutionState)
{
    registerAccount(QStringLiteral("ada@example.org"));
    runToCompletion(run_->sessions->login(QStringLiteral("ada@example.org"), password()));
    // One answer for each of the two syncNow calls, taken in this order.
    orchestrator_.answer({{Disposition::needsSourceChoice}, {Disposition::blockedNotConfigured}});

    const ManualSyncOutcome choice = runToCompletion(manualSync_.syncNow());
    // This result has no normalSync part, so there is no pull phase to carry over and the outcome
    // reports skipped.
    EXPECT_EQ(choice.pullPhase, ManualSyncPullPhase::skipped);
    ASSERT_TRUE(resolution_.state().has_value());
    EXPECT_EQ(resolution_.state()->reason, SyncResolutionStateReason::sourceChoice);

    const ManualSyncOutcome blocked = runToCompletion(manualSync_.syncNow());
    EXPECT_TRUE(blocked.isNotConfiguredOrAuthenticated());
    // The second result asks for no choice, so the state left by the first run has to be gone.
    EXPECT_FALSE(resolution_.state().has_value());
}

TEST_F(ManualSyncServiceTest, AFailedCountReachesTheCallerAfterTheRunWasRecorded)
{
    // The co_return after the throw is never reached, but it makes the lambda a coroutine. Without
    // it the exception would leave the call itself instead of travelling through the task that
    // syncNow awaits.
    LocalManualSyncService failing(orchestrator_, resolution_, []() -> QCoro::Task<qint64> {
        throw std::runtime_error("outbox unreadable");
        co_return 0;
    });
    EXPECT_THROW(runToCompletion(failing.syncNow()), std::runtime_error);
    // One recorded run shows that the count is taken after the orchestrator ran, so its failure
    // doesn't prevent the sync.
    EXPECT_EQ(orchestrator_.runCount(), 1);
}

} // namespace
} // namespace quillory
