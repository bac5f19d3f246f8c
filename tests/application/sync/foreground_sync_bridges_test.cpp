/*
 * Runs the post-import reset trigger and the foreground pull bridge together, over a scripted
 * marker store, and checks which runs they request and in what order. Showing a Bridges starts the
 * trigger, then the bridge, then turns the event loop so that their pending work can finish. The
 * trigger's permission to pull reaches the bridge through a signal, so a startup pull can still
 * follow once the marker is settled. The tests read their result from the orchestrator's list of
 * requests.
 */
#include "application/account/account_session_fixture.h"
#include "application/services/sync/disabled_sync_orchestrator.h"
#include "application/services/sync/foreground_pull_lifecycle_bridge.h"
#include "application/services/sync/post_import_restore_reset_trigger.h"
#include "application/services/sync/restore_reset_marker_store.h"
#include "application/services/sync/sync_resolution_state_controller.h"
#include "support/fake_app_lifecycle_observer.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

namespace quillory {
namespace {

using Trigger = SyncOrchestratorTrigger;
using testing::runToCompletion;

// Answers its reads in turn, then repeats the last answer; a read may fail.
class ScriptedMarkerStore final : public RestoreResetMarkerStore {
public:
    enum class Answer { none, active, completed, failure };

    explicit ScriptedMarkerStore(std::deque<Answer> answers)
        : answers_(std::move(answers))
    {
    }

    QCoro::Task<std::optional<RestoreResetMarker>> read() override
    {
        // The last answer is not popped, so the script needs at least one entry. With {active,
        // none} the first read gives active and every later one none.
        const Answer answer = answers_.size() > 1 ? take() : answers_.front();
        // Counted before the answer is acted on, so a read that fails counts too: the unreadable
        // marker case expects 1.
        ++reads;
        switch (answer) {
        case Answer::none:
            co_return std::nullopt;
        case Answer::active:
            co_return RestoreResetMarker{true, QStringLiteral("restore-1"), QStringLiteral("IMPORT_STARTED")};
        case Answer::completed:
            co_return RestoreResetMarker{true, QStringLiteral("restore-1"), QStringLiteral("COMPLETED")};
        case Answer::failure:
            // Thrown inside a coroutine, so it is kept in the task and reaches whoever awaits the
            // read.
            throw std::runtime_error("marker unreadable");
        }
        co_return std::nullopt;
    }

    QCoro::Task<> write(RestoreResetMarker) override { co_return; }
    QCoro::Task<> clear() override { co_return; }

    int reads = 0;

private:
    Answer take()
    {
        const Answer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    std::deque<Answer> answers_;
};

// The workspace's two bridges wired as the workspace wires them.
struct Bridges {
    // The bridge starts with the permission the trigger has at this moment; later changes come by
    // the signal.
    Bridges(int generation, std::deque<ScriptedMarkerStore::Answer> markerAnswers,
            SyncResolutionStateController& resolution)
        : resolution(resolution)
        , markers(std::move(markerAnswers))
        , trigger(generation, markers, orchestrator, resolution)
        , bridge(lifecycle, orchestrator, &resolution, trigger.isPullEnabled())
    {
        // Connected before show() starts the trigger, or a change made during the start would be
        // lost to the bridge.
        QObject::connect(&trigger, &PostImportRestoreResetTrigger::pullEnabledChanged, &bridge,
                         &ForegroundPullLifecycleBridge::setPullEnabled);
    }

    void show()
    {
        trigger.start();
        bridge.start();
        settle();
    }

    // Work that queues further work needs more than one pass. The number of passes is fixed
    // because the tests also check that nothing more is requested, which leaves no condition to
    // wait for.
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
    }

    QList<Trigger> triggers() const
    {
        QList<Trigger> triggers;
        for (const SyncOrchestratorRequest& request : orchestrator.requests()) {
            triggers.append(request.trigger);
        }
        return triggers;
    }

    // The order of these members matters: the trigger and the bridge are built from the ones above
    // them and are destroyed before them.
    testing::FakeAppLifecycleObserver lifecycle;
    DisabledSyncOrchestrator orchestrator;
    SyncResolutionStateController& resolution;
    ScriptedMarkerStore markers;
    PostImportRestoreResetTrigger trigger;
    ForegroundPullLifecycleBridge bridge;
};

// The bridges hand their results to the storage scope's resolution state, over a signed-out session.
class ForegroundSyncBridgesTest : public testing::AccountSessionFixture {
protected:
    // The initialisers of run_ and resolution_ run before this body, so the session is restored
    // with the controller already built on it.
    ForegroundSyncBridgesTest() { runToCompletion(run_->sessions->restore()); }
    ~ForegroundSyncBridgesTest() override { resolution_.dispose(); }

    std::unique_ptr<Run> run_ = start();
    SyncResolutionStateController resolution_{*run_->sessions, *run_->binding, clock()};
};

TEST_F(ForegroundSyncBridgesTest, AReloadChecksTheRestoreMarkerBeforeTheStartupPull)
{
    using Answer = ScriptedMarkerStore::Answer;
    struct Case {
        const char* name;
        int generation;
        std::deque<Answer> markerAnswers;
        QList<Trigger> expectedRuns;
        int expectedReads;
    };
    // With {active, none} the first read leads to the reset run and the second finds no marker, so
    // the startup pull follows: two reads, two runs. With {active} the second read is active again
    // and the startup pull stays away. Generation 0 does not read the store at all, even though it
    // would answer active.
    const std::vector<Case> cases = {
        {"a fresh start checks nothing", 0, {Answer::active}, {Trigger::startup}, 0},
        {"a reload without a marker", 1, {Answer::none}, {Trigger::startup}, 1},
        {"a reload with a finished marker", 2, {Answer::completed}, {Trigger::startup}, 1},
        {"a marker the run carries through",
         1,
         {Answer::active, Answer::none},
         {Trigger::postImportRestoreReset, Trigger::startup},
         2},
        {"a marker still active after the run", 1, {Answer::active}, {Trigger::postImportRestoreReset}, 2},
        {"an unreadable marker", 1, {Answer::failure}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets fresh bridges and a fresh list of requests; only the resolution state is
        // shared between cases.
        Bridges bridges(c.generation, c.markerAnswers, resolution_);
        bridges.show();
        EXPECT_EQ(bridges.triggers(), c.expectedRuns);
        EXPECT_EQ(bridges.markers.reads, c.expectedReads);
    }
}

TEST_F(ForegroundSyncBridgesTest, OnlyAReturnToTheForegroundStartsAPull)
{
    Bridges bridges(0, {ScriptedMarkerStore::Answer::none}, resolution_);
    bridges.show();
    for (const AppLifecycleState state :
         {AppLifecycleState::inactive, AppLifecycleState::paused, AppLifecycleState::hidden}) {
        // None of these three moves may add a request; the expected list holds a single resume,
        // from the move after the loop.
        bridges.lifecycle.moveTo(state);
    }
    bridges.lifecycle.moveTo(AppLifecycleState::resumed);
    Bridges::settle();
    EXPECT_EQ(bridges.triggers(), (QList<Trigger>{Trigger::startup, Trigger::resume}));
}

TEST_F(ForegroundSyncBridgesTest, PullsStayOffWhileARestoreIsPending)
{
    Bridges bridges(1, {ScriptedMarkerStore::Answer::active}, resolution_);
    bridges.show();
    // The marker still answers active, so this return to the foreground must add neither a resume
    // nor the held-back startup pull.
    bridges.lifecycle.moveTo(AppLifecycleState::resumed);
    Bridges::settle();
    EXPECT_EQ(bridges.triggers(), (QList<Trigger>{Trigger::postImportRestoreReset}));
    EXPECT_FALSE(bridges.bridge.isPullEnabled());
}

} // namespace
} // namespace quillory
