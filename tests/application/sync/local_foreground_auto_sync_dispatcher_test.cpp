/*
 * Drives the foreground auto-sync dispatcher through manual time and checks exactly when it starts
 * runs. Tests put rows into a real outbox, startDispatcher() builds the dispatcher over it, and
 * advance() moves time in small steps, settling the async work after each one. The scripted
 * orchestrator calls onRun for a run, which notes the elapsed milliseconds in runTimes_ and, while
 * pushes_ is set, takes the ready rows out of the outbox. Expectations are therefore mostly lists
 * of start times counted from start_.
 */
#include "application/account/account_session_fixture.h"
#include "application/services/sync/local_foreground_auto_sync_dispatcher.h"
#include "application/services/sync/sync_resolution_state_controller.h"
#include "application/sync/scripted_sync_orchestrator.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/sync/pending_mutation_repository.h"
#include "support/manual_timer_factory.h"

namespace quillory {
namespace {

using testing::runToCompletion;
using Disposition = SyncOrchestratorResultDisposition;

// The dispatcher over a real outbox, manual time and an orchestrator whose runs the test scripts.
// A run "pushes" by default: every ready row it finds is accepted and leaves the outbox.
class LocalForegroundAutoSyncDispatcherTest : public testing::AccountSessionFixture {
public:
    LocalForegroundAutoSyncDispatcherTest()
    {
        runToCompletion(run_->sessions->restore());
        // The time is noted before the rows are touched, so a run that finds nothing to accept
        // still shows up in runTimes_.
        orchestrator_.onRun = [this] {
            runTimes_.push_back(clock().nowMs() - start_);
            if (pushes_) {
                acceptReadyRows();
            }
        };
    }
    // Order matters: the dispatcher is stopped first, settle() then drains what it had under way,
    // and only after that is the resolution state disposed. The pointer is null in tests that
    // reset it, and a test that disposed the dispatcher itself gets a second dispose() here.
    ~LocalForegroundAutoSyncDispatcherTest() override
    {
        if (dispatcher_) {
            dispatcher_->dispose();
        }
        settle();
        resolution_.dispose();
    }

    void startDispatcher()
    {
        dispatcher_ =
            std::make_unique<LocalForegroundAutoSyncDispatcher>(outbox_, orchestrator_, resolution_, clock(), timers_);
        settle();
    }

    // Every read, write and watch result the last step started has been handled.
    void settle()
    {
        // One pass is not enough, because a finished query can resume a task that posts an event
        // or starts a timer of no delay, which in turn starts another query. Eight rounds is a
        // fixed bound; a longer chain would be left unfinished.
        for (int round = 0; round < 8; ++round) {
            library_.settle();
            QCoreApplication::processEvents();
            // Timers of no delay fire now, as on the event loop.
            timers_.advance(0);
        }
    }
    void advance(qint64 ms)
    {
        // Small steps let work started by one timer settle before time moves on, so a timer it
        // sets counts from the right moment and not from the end of the whole jump. The last step
        // is cut to fit: 250 ms goes as 100, 100 and 50.
        for (qint64 step = 0; step < ms; step += 100) {
            timers_.advance(std::min<qint64>(100, ms - step));
            settle();
        }
    }

    // Each id gets an entity of its own ("a" becomes "task-a"), so several calls stand for edits
    // to different conversations. Settling here lets a running dispatcher notice the edit before
    // time moves.
    void enqueue(const QString& id)
    {
        library_.write<void>([this, id](WriteContext& context) {
            outbox_.enqueueMutationInCurrentTransaction(context, {.clientMutationId = id,
                                                                  .entityType = SyncEntityType::conversation,
                                                                  .entityId = QStringLiteral("task-") + id,
                                                                  .operation = PendingMutationOperation::create,
                                                                  .changedFieldsJson = QStringLiteral("{}")});
        });
        settle();
    }
    enum class Waiting { retryIn, retryWithoutTime, claimedAgo };
    // One row that is not queued: retry-scheduled `ms` ahead (or without a time), or claimed `ms` ago.
    void seedWaiting(const QString& id, Waiting waiting, qint64 ms)
    {
        // The row starts out as an ordinary queued one and is then moved to the wanted state.
        // Tests call this before startDispatcher(), so that the enqueue is not taken for a fresh
        // edit.
        enqueue(id);
        switch (waiting) {
        case Waiting::retryIn:
        case Waiting::retryWithoutTime:
            runToCompletion(outbox_.scheduleRetry(id, QStringLiteral("transport_exception"), QStringLiteral("offline"),
                                                  clock().nowMs() + ms));
            if (waiting == Waiting::retryWithoutTime) {
                // scheduleRetry() takes a time, so the time is cleared afterwards with plain SQL.
                // That bypasses the repository, hence the change is noted by hand. The statement
                // has no WHERE and relies on this being the sole row.
                library_.write<void>([](WriteContext& context) {
                    context.connection().execute(QStringLiteral("UPDATE pending_mutations SET retry_after_at = NULL"));
                    context.noteChange(QStringLiteral("pending_mutations"), TableChangeKind::update);
                });
            }
            break;
        case Waiting::claimedAgo:
            // The clock is turned back so that the claim is stamped in the past, then restored.
            // With 100'000 the claim is 100 s old by the time the dispatcher starts.
            clock().advance(-ms);
            claim();
            clock().advance(ms);
            break;
        }
        settle();
    }
    std::vector<PendingMutation> claim()
    {
        const qint64 now = clock().nowMs();
        // The last argument is the cutoff for abandoned claims, one lease length before now, so a
        // row whose claim has outlived its lease can be claimed again.
        return runToCompletion(
            outbox_.claimReadyForProcessing(now, false, now - PendingMutationRepository::processingLeaseMs));
    }
    void acceptReadyRows()
    {
        const std::vector<PendingMutation> claimed = claim();
        library_.write<void>([this, claimed](WriteContext& context) {
            for (const PendingMutation& row : claimed) {
                outbox_.completeMutationInCurrentTransaction(context, row.clientMutationId, 1);
            }
        });
    }
    // What a server that rejects the whole batch leaves: the claims put back to the queue.
    void rejectReadyRows()
    {
        // Claiming and releasing both write to the outbox, so a run using this changes the very
        // table the dispatcher reacts to, without any new edit.
        const std::vector<PendingMutation> claimed = claim();
        library_.write<void>([this, claimed](WriteContext& context) {
            for (const PendingMutation& row : claimed) {
                outbox_.releaseProcessingClaimInCurrentTransaction(
                    context, row, QStringLiteral("auth_context_mismatch"), QStringLiteral("rejected"), clock().nowMs());
            }
        });
    }

    // Declaration order is construction order: run_ comes first because resolution_ dereferences
    // it, and dispatcher_ comes after the objects it is built over, so it is also destroyed before
    // them.
    std::unique_ptr<Run> run_ = start();
    SyncResolutionStateController resolution_{*run_->sessions, *run_->binding, clock()};
    testing::ManualTimerFactory timers_{clock()};
    PendingMutationRepository outbox_{library_.database(), clock()};
    testing::ScriptedSyncOrchestrator orchestrator_;
    std::unique_ptr<LocalForegroundAutoSyncDispatcher> dispatcher_;
    const qint64 start_ = clock().nowMs();
    std::vector<qint64> runTimes_;
    bool pushes_ = true;
};

// The edits come at 0, 1000 and 2000 ms and each restarts the 3 s wait, so nothing has run at 4900
// and the one run starts at 5000. The quiet minute after it shows that the rows leaving the outbox
// start no further run.
TEST_F(LocalForegroundAutoSyncDispatcherTest, EditsInQuickSuccessionStartOneRunThreeSecondsAfterTheLast)
{
    startDispatcher();
    enqueue(QStringLiteral("a"));
    advance(1000);
    enqueue(QStringLiteral("b"));
    advance(1000);
    enqueue(QStringLiteral("c"));
    advance(2900);
    EXPECT_TRUE(runTimes_.empty());
    advance(100);
    EXPECT_EQ(runTimes_, std::vector<qint64>{5000});
    EXPECT_EQ(orchestrator_.requests(), QList<SyncOrchestratorRequest>{{SyncOrchestratorTrigger::foregroundAuto}});
    advance(60'000);
    EXPECT_EQ(runTimes_.size(), 1u);
}

TEST_F(LocalForegroundAutoSyncDispatcherTest, WorkThatIsNotQueuedWaitsForItsWakeUp)
{
    struct Case {
        const char* name;
        Waiting waiting;
        qint64 ms;
        qint64 expectedRunAt;
    };
    // Expected times count from the seeding. The claim cases show a 120 s lease: a claim 100 s old
    // has 20 s left, one 120 s old is due at once, as is a retry without a time.
    const std::vector<Case> cases = {
        {"a retry due in 10 s", Waiting::retryIn, 10'000, 10'000},
        {"a retry without a time", Waiting::retryWithoutTime, 0, 0},
        {"a claim taken 100 s ago", Waiting::claimedAgo, 100'000, 20'000},
        {"a claim whose lease ran out", Waiting::claimedAgo, 120'000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        library_.write<void>([](WriteContext& context) {
            context.connection().execute(QStringLiteral("DELETE FROM pending_mutations"));
            context.noteChange(QStringLiteral("pending_mutations"), TableChangeKind::deleted);
        });
        seedWaiting(QStringLiteral("w"), c.waiting, c.ms);
        runTimes_.clear();
        // The clock carries on from case to case, so each run time is measured from this case's
        // own seeding.
        const qint64 seededAt = clock().nowMs() - start_;
        startDispatcher();
        advance(30'000);
        ASSERT_EQ(runTimes_.size(), 1u);
        EXPECT_EQ(runTimes_.front() - seededAt, c.expectedRunAt);
        // The dispatcher has to be gone before the next case clears and reseeds the outbox, or it
        // would react to those writes.
        dispatcher_.reset();
    }
}

TEST_F(LocalForegroundAutoSyncDispatcherTest, AnEditDuringARunGetsOneMorePassRightAfterIt)
{
    startDispatcher();
    orchestrator_.hold();
    enqueue(QStringLiteral("a"));
    advance(3000);
    ASSERT_TRUE(orchestrator_.isRunning());
    enqueue(QStringLiteral("b"));
    // Time does not move between the release and the check, so the second 3000 proves that the
    // follow-up pass skips the debounce.
    orchestrator_.release();
    settle();
    EXPECT_EQ(runTimes_, (std::vector<qint64>{3000, 3000}));
    advance(30'000);
    EXPECT_EQ(runTimes_.size(), 2u);
}

// A server that turns every batch away (auth_context_mismatch): the run puts its claims back and
// fails. Its own changes to the outbox start nothing; the next edit does, after its 3 s.
TEST_F(LocalForegroundAutoSyncDispatcherTest, ARunThatFailsOnItsOwnClaimsIsNotRepeatedUntilTheNextEdit)
{
    pushes_ = false;
    // The capture copies the fixture's handler before the assignment replaces it, so record()
    // still notes the time. With pushes_ off it accepts nothing and leaves the rows for
    // rejectReadyRows().
    orchestrator_.onRun = [this, record = orchestrator_.onRun] {
        record();
        rejectReadyRows();
    };
    orchestrator_.answer({{Disposition::failed}});
    startDispatcher();
    enqueue(QStringLiteral("a"));
    advance(60'000);
    EXPECT_EQ(runTimes_, std::vector<qint64>{3000});

    // This edit lands at 60'000, so its run is due at 63'000, and the rest of the minute must stay
    // quiet again.
    enqueue(QStringLiteral("b"));
    advance(60'000);
    EXPECT_EQ(runTimes_, (std::vector<qint64>{3000, 63'000}));
}

TEST_F(LocalForegroundAutoSyncDispatcherTest, ABlockedRunLeavesDueWorkAloneUntilTheNextEdit)
{
    pushes_ = false;
    orchestrator_.answer({{Disposition::blockedLegal}});
    seedWaiting(QStringLiteral("r"), Waiting::retryIn, 0);
    startDispatcher();
    // The retry is already due, so the run starts while startDispatcher() settles, before any time
    // passes.
    EXPECT_EQ(runTimes_, std::vector<qint64>{0});
    advance(30'000);
    EXPECT_EQ(runTimes_.size(), 1u);

    // The edit comes at 30'000 and lifts the block after the usual 3 s, giving 33'000. The blocked
    // answer then holds off further runs up to 40'000.
    enqueue(QStringLiteral("a"));
    advance(10'000);
    EXPECT_EQ(runTimes_, (std::vector<qint64>{0, 33'000}));
}

TEST_F(LocalForegroundAutoSyncDispatcherTest, WorkStillDueAfterARunWaitsTheDebounceBeforeTheNext)
{
    // Runs that sync yet leave the retry where it was, as a push skipped for another reason would.
    pushes_ = false;
    orchestrator_.answer({{Disposition::synced}});
    seedWaiting(QStringLiteral("r"), Waiting::retryIn, 0);
    startDispatcher();
    // Runs fall at 0, 3000 and 6000; the next would be at 9000, outside the 7 s watched. The wait
    // keeps a row that stays due from causing a tight loop.
    advance(7000);
    EXPECT_EQ(runTimes_, (std::vector<qint64>{0, 3000, 6000}));
}

TEST_F(LocalForegroundAutoSyncDispatcherTest, FlushingWithNothingReadyOnlySetsTheWakeUp)
{
    seedWaiting(QStringLiteral("r"), Waiting::retryIn, 10'000);
    startDispatcher();
    runToCompletion(dispatcher_->flushNowIfNeeded());
    EXPECT_TRUE(runTimes_.empty());
    // The flush must neither start a run nor lose the wake-up, which still fires once at the
    // retry's time.
    advance(10'000);
    EXPECT_EQ(runTimes_, std::vector<qint64>{10'000});
}

TEST_F(LocalForegroundAutoSyncDispatcherTest, AfterDisposeNoTimerStartsARun)
{
    seedWaiting(QStringLiteral("r"), Waiting::retryIn, 5000);
    startDispatcher();
    enqueue(QStringLiteral("a"));
    // Makes sure there is something to cancel: the wake-up for the retry and the debounce for the
    // edit. Without it the final checks could pass for a dispatcher that had set no timer.
    ASSERT_GT(timers_.activeCount(), 0);
    dispatcher_->dispose();
    EXPECT_TRUE(dispatcher_->flushNowIfNeeded().isReady());
    enqueue(QStringLiteral("b"));
    advance(30'000);
    EXPECT_TRUE(runTimes_.empty());
    EXPECT_EQ(timers_.activeCount(), 0);
}

// A run under way when the workspace goes ends into the disposed dispatcher: its result still
// reaches the resolution state and nothing starts after it.
TEST_F(LocalForegroundAutoSyncDispatcherTest, ARunUnderWayWhenTheDispatcherGoesEndsQuietly)
{
    orchestrator_.hold();
    startDispatcher();
    enqueue(QStringLiteral("a"));
    advance(3000);
    ASSERT_TRUE(orchestrator_.isRunning());
    // An edit during a run would normally earn a follow-up pass. Here the dispatcher is destroyed
    // while the run is still held, so that pass must not happen.
    enqueue(QStringLiteral("b"));
    dispatcher_.reset();
    orchestrator_.release();
    settle();
    advance(30'000);
    EXPECT_EQ(runTimes_, std::vector<qint64>{3000});
}

} // namespace
} // namespace quillory
