/*
 * Checks when a pending sync decision is published, kept, updated and dropped. The tests feed run
 * results to applyRunResult() and read state() back, while sign-ins, sign-outs and library binding
 * go through the same sessions and binding objects the controller was built on. A counter raised
 * by the changed signal shows how often listeners were told. Time comes from the fixture's clock,
 * which a test advances by hand to tell the first sighting of a decision from its last update.
 */
#include "application/account/account_session_fixture.h"
#include "application/services/sync/sync_resolution_state_controller.h"

namespace quillory {
namespace {

using testing::runToCompletion;
using Disposition = SyncOrchestratorResultDisposition;
using Trigger = SyncOrchestratorTrigger;
using Action = SyncOrchestratorResolutionAction;

// The controller over the storage scope's session and binding, with Ada signed in.
class SyncResolutionStateControllerTest : public testing::AccountSessionFixture {
protected:
    // Restores the session and binding and signs Ada in before the controller exists, so none of
    // that setup reaches changes_ and each test starts counting from zero.
    SyncResolutionStateControllerTest()
    {
        registerAccount(ada());
        registerAccount(bob());
        run_ = start();
        runToCompletion(run_->sessions->restore());
        runToCompletion(run_->binding->restore());
        signIn(ada());
        resolution_ = std::make_unique<SyncResolutionStateController>(*run_->sessions, *run_->binding, clock());
        QObject::connect(resolution_.get(), &SyncResolutionStateController::changed, [this] { ++changes_; });
    }
    // Disposes the controller while the run it was built on is still alive. One test has already
    // called dispose() by then, so a second call has to be harmless.
    ~SyncResolutionStateControllerTest() override { resolution_->dispose(); }

    static QString ada() { return QStringLiteral("ada@example.org"); }
    static QString bob() { return QStringLiteral("bob@example.org"); }
    void signIn(const QString& email) { runToCompletion(run_->sessions->login(email, password())); }

    // The four counts differ from one another, so a comparison of localContent would also notice
    // two fields that were swapped.
    static SyncOrchestratorRunResult needing(Disposition disposition)
    {
        SyncOrchestratorRunResult result{disposition};
        result.localContent = LocalLibrarySyncContentSummary{1, 2, 3, 4};
        return result;
    }

    std::unique_ptr<Run> run_;
    // Declared after run_ so that it is destroyed first; it was constructed on that run's sessions
    // and binding.
    std::unique_ptr<SyncResolutionStateController> resolution_;
    int changes_ = 0;
};

TEST_F(SyncResolutionStateControllerTest, ARunPublishesKeepsOrClearsTheDecisionByItsOutcome)
{
    struct Case {
        const char* name;
        SyncOrchestratorRequest request;
        Disposition disposition;
        // Whether the decision published just before the run is still there after it.
        bool kept;
    };
    const SyncOrchestratorRequest automatic{Trigger::foregroundAuto};
    // The disposition alone does not decide. An automatic noOp clears the decision while
    // keepWorkingOffline ending in the same noOp keeps it, and synced clears it except after
    // exportBackup.
    const std::vector<Case> cases = {
        {"a failed run", automatic, Disposition::failed, true},
        {"a run blocked by the legal gate", automatic, Disposition::blockedLegal, true},
        {"a run blocked by a restore", automatic, Disposition::blockedRestoreInProgress, true},
        {"working offline", {Trigger::resolutionAction, Action::keepWorkingOffline}, Disposition::noOp, true},
        {"exporting a backup", {Trigger::resolutionAction, Action::exportBackup}, Disposition::synced, true},
        {"a synced run", automatic, Disposition::synced, false},
        {"a run with nothing to do", automatic, Disposition::noOp, false},
        {"the local library promoted",
         {Trigger::resolutionAction, Action::useLocalAsCloud},
         Disposition::promotedLocalLibrary,
         false},
        {"the cloud library pulled", automatic, Disposition::pulledCloudLibrary, false},
        {"a run without configuration", automatic, Disposition::blockedNotConfigured, false},
        {"a run for another account", automatic, Disposition::blockedAccountMismatch, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case publishes its own decision first, so a kept result can't be confused with one
        // that was never published.
        resolution_->applyRunResult(automatic, needing(Disposition::needsSyncRecovery));
        ASSERT_TRUE(resolution_->state().has_value());
        resolution_->applyRunResult(c.request, {c.disposition});
        EXPECT_EQ(resolution_->state().has_value(), c.kept);
        // Empties the state, so the assertion at the top of the next case proves a fresh
        // publication rather than a leftover from a kept one.
        resolution_->clear();
    }
}

TEST_F(SyncResolutionStateControllerTest, ARepeatedDecisionKeepsWhenItWasFirstSeen)
{
    const SyncOrchestratorRequest request{Trigger::manualSync};
    resolution_->applyRunResult(request, needing(Disposition::needsSourceChoice));
    // Read after the publication yet expected to equal its firstSeenAt, so the clock has to stand
    // still between the two calls.
    const QDateTime first = QDateTime::fromMSecsSinceEpoch(clock().nowMs(), Qt::UTC);
    clock().advance(60'000);
    resolution_->applyRunResult(request, needing(Disposition::needsSourceChoice));

    ASSERT_TRUE(resolution_->state().has_value());
    const SyncResolutionState& state = *resolution_->state();
    EXPECT_EQ(state.reason, SyncResolutionStateReason::sourceChoice);
    EXPECT_EQ(state.firstSeenAt, first);
    // The second run came 60,000 ms later: firstSeenAt stays at the first time and only updatedAt
    // moves on by that minute.
    EXPECT_EQ(state.updatedAt, first.addMSecs(60'000));
    // Checked on its own because QDateTime equality compares the instant and would accept the same
    // moment in local time.
    EXPECT_EQ(state.updatedAt.timeSpec(), Qt::UTC);
    EXPECT_EQ(state.userEmail, ada());
    EXPECT_EQ(state.accountId, run_->sessions->accountId());
    EXPECT_EQ(state.localContent, (LocalLibrarySyncContentSummary{1, 2, 3, 4}));
    // One notification for each applyRunResult() call; the repeated decision counts too, since it
    // moved updatedAt.
    EXPECT_EQ(changes_, 2);

    // A decision for a new reason is still the same wait.
    resolution_->applyRunResult(request, needing(Disposition::needsSyncRecovery));
    EXPECT_EQ(resolution_->state()->reason, SyncResolutionStateReason::syncRecovery);
    EXPECT_EQ(resolution_->state()->firstSeenAt, first);
}

TEST_F(SyncResolutionStateControllerTest, TheDecisionGoesWhenTheAccountChanges)
{
    resolution_->applyRunResult({Trigger::startup}, needing(Disposition::needsSyncRecovery));
    ASSERT_TRUE(resolution_->state().has_value());
    // Forgets the notification of the publication, so the count below covers the account change
    // alone.
    changes_ = 0;
    signIn(bob());
    EXPECT_FALSE(resolution_->state().has_value());
    // Signing in as another account tells listeners once, however many steps the switch goes
    // through.
    EXPECT_EQ(changes_, 1);

    // Published for Bob, it goes when he signs out; publishing with nobody signed in publishes nothing.
    resolution_->applyRunResult({Trigger::startup}, needing(Disposition::needsSourceChoice));
    ASSERT_TRUE(resolution_->state().has_value());
    runToCompletion(run_->sessions->clearLocalSession());
    EXPECT_FALSE(resolution_->state().has_value());
    resolution_->applyRunResult({Trigger::startup}, needing(Disposition::needsSourceChoice));
    EXPECT_FALSE(resolution_->state().has_value());
}

TEST_F(SyncResolutionStateControllerTest, TheLibraryBoundToTheSameAccountKeepsTheDecisionAndAnotherAccountDropsIt)
{
    // Published while the library was unbound; once it is bound to Ada the decision still matches.
    resolution_->applyRunResult({Trigger::startup}, needing(Disposition::needsSourceChoice));
    runToCompletion(run_->binding->ensureBoundToCurrentSessionIfNeeded());
    ASSERT_TRUE(resolution_->state().has_value());
    // The bound account is recorded at publication and isn't rewritten when the library is bound
    // later.
    EXPECT_EQ(resolution_->state()->boundAccountId, std::nullopt);
    // Clears only a decision that matches the current context, so the empty state below proves
    // that an unbound decision still matches once the library is bound to the same account.
    resolution_->clearForCurrentContext();
    EXPECT_FALSE(resolution_->state().has_value());

    // Bob on Ada's library: a mismatch never matches, so the decision goes at once.
    resolution_->applyRunResult({Trigger::startup}, needing(Disposition::needsSourceChoice));
    // Ada is still signed in here, so this is her id; the library was bound to her above.
    EXPECT_EQ(resolution_->state()->boundAccountId, run_->sessions->accountId());
    signIn(bob());
    EXPECT_EQ(run_->binding->compatibilityForCurrentSession(), LibrarySyncCompatibility::mismatch);
    EXPECT_FALSE(resolution_->state().has_value());
}

TEST_F(SyncResolutionStateControllerTest, AfterDisposeNobodyIsNotified)
{
    // Both a run result and an account change follow, the two ways in which the other tests see
    // the signal raised.
    resolution_->dispose();
    resolution_->applyRunResult({Trigger::startup}, needing(Disposition::needsSourceChoice));
    signIn(bob());
    EXPECT_EQ(changes_, 0);
}

} // namespace
} // namespace quillory
