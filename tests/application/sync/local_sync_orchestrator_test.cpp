/*
 * Tests which way a sync run goes, with scripted fakes for the session, legal gate, marker store,
 * state client, push, pull and repair. The database, sync state repository, content detector,
 * activity controller and operation queue are not faked. A table of situations is run row by row,
 * each on a fresh fixture, and checked by the disposition and by the calls the fakes recorded. Its
 * rows follow the run roughly in order: account, legal access, marker, server state, binding,
 * generation, then push and pull, and last the resolution actions. Two more tests cover waiting in
 * the queue and what the detector counts.
 */
#include "application/services/legal/cloud_access_gate.h"
#include "application/services/sync/foreground_sync_pull_coordinator.h"
#include "application/services/sync/foreground_sync_push_coordinator.h"
#include "application/services/sync/library_operation_coordinator.h"
#include "application/services/sync/local_library_sync_content_detector.h"
#include "application/services/sync/local_sync_orchestrator.h"
#include "application/services/sync/restore_reset_import_preparation_incomplete_exception.h"
#include "application/services/sync/restore_reset_marker_account_mismatch_exception.h"
#include "application/services/sync/restore_reset_marker_store.h"
#include "application/services/sync/restore_reset_service.h"
#include "application/services/sync/sync_activity_controller.h"
#include "application/services/sync/sync_push_context_provider.h"
#include "application/services/sync/sync_repair_service.h"
#include "application/services/sync/sync_run_session.h"
#include "application/services/sync/unsupported_restore_reset_phase_exception.h"
#include "core/quillory_error.h"
#include "infrastructure/network/sync/sync_restore_in_progress_exception.h"
#include "infrastructure/network/sync/sync_state_bootstrap_client.h"
#include "infrastructure/repositories/sync/sync_state_repository.h"
#include "support/sync_test_ids.h"
#include "support/test_library_database.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace quillory::testing {
namespace {

using Disposition = SyncOrchestratorResultDisposition;
using Trigger = SyncOrchestratorTrigger;
using Action = SyncOrchestratorResolutionAction;
using PushDisposition = ForegroundSyncPushDisposition;
using PullDisposition = ForegroundSyncPullDisposition;

// Compatibility is not worked out from accountId: a case sets the two independently, so a library
// of another account needs no second account.
class FakeSession final : public SyncRunSession {
public:
    QCoro::Task<std::optional<QString>> restoreAccountId() override { co_return std::optional<QString>(accountId); }
    QCoro::Task<> restoreBinding() override
    {
        ++bindingRestores;
        co_return;
    }
    LibrarySyncCompatibility compatibility() const override { return compatibilityNow; }
    QCoro::Task<> ensureBound() override
    {
        ++ensureBoundCalls;
        // The one transition a run can cause. A mismatch stays a mismatch, so binding cannot turn
        // another account's library into a matching one.
        if (compatibilityNow == LibrarySyncCompatibility::unboundWillBind) {
            compatibilityNow = LibrarySyncCompatibility::matching;
        }
        co_return;
    }

    std::optional<QString> accountId = kAccount;
    LibrarySyncCompatibility compatibilityNow = LibrarySyncCompatibility::matching;
    int bindingRestores = 0;
    int ensureBoundCalls = 0;
};

// Gives the same answer whether or not a refresh is forced. The count separates a run that stopped
// before the legal check (0) from one that got as far as asking.
class FakeLegal final : public CloudAccessGate {
public:
    QCoro::Task<LegalCloudAccessResult> checkCloudAccess(bool) override
    {
        ++checks;
        co_return LegalCloudAccessResult(answer);
    }
    void markAcceptanceRequired(std::exception_ptr) override {}

    LegalCloudAccessResult answer;
    int checks = 0;
};

// Holds a single marker in memory. Empty, as it is by default, it means that no restore/reset is
// pending and the run goes on to the server state.
class FakeMarkers final : public RestoreResetMarkerStore {
public:
    QCoro::Task<std::optional<RestoreResetMarker>> read() override
    {
        co_return std::optional<RestoreResetMarker>(marker);
    }
    QCoro::Task<> write(RestoreResetMarker value) override
    {
        marker = std::move(value);
        co_return;
    }
    QCoro::Task<> clear() override
    {
        marker.reset();
        co_return;
    }

    std::optional<RestoreResetMarker> marker;
};

class FakeContexts final : public SyncPushContextProvider {
public:
    QCoro::Task<std::optional<SyncPushContext>> getCurrentContext() override
    {
        co_return std::optional<SyncPushContext>(context);
    }

    // Uses the same account as FakeSession, so context and session agree unless a case changes one
    // of them.
    std::optional<SyncPushContext> context =
        SyncPushContext{kAccount, QStringLiteral("device-1"), QStringLiteral("Desk")};
};

class FakeStateClient final : public SyncStateBootstrapClient {
public:
    QCoro::Task<SyncStateBootstrapResponse> fetchState(std::optional<QString> clientGenerationId) override
    {
        // A call without a generation is recorded too: one empty entry means asked once with no
        // generation, whereas an empty list means not asked at all.
        sentGenerations.push_back(clientGenerationId);
        co_return SyncStateBootstrapResponse(state);
    }

    SyncStateBootstrapResponse state;
    std::vector<std::optional<QString>> sentGenerations;
};

// Answers with the next outcome in line, the last one for ever; throws when told to.
class FakePush final : public ForegroundSyncPushCoordinator {
public:
    QCoro::Task<ForegroundSyncPushOutcome> pushNowIfConfigured(bool manual) override
    {
        // Recorded before anything can throw, so the size is the number of the current call, and a
        // failing push still shows that it was asked.
        manualFlags.push_back(manual);
        if (error) {
            std::rethrow_exception(error);
        }
        // The call number is capped by the number of outcomes: with two outcomes, calls 1, 2 and 3
        // read index 0, 1 and 1. `outcomes` must not be empty, since 0 - 1 would wrap around to
        // the largest size_t.
        const std::size_t index = std::min(manualFlags.size(), outcomes.size()) - 1;
        co_return ForegroundSyncPushOutcome(outcomes[index]);
    }

    // By default a pass runs and finds nothing ready, so a run on an untouched fixture has nothing
    // to report and ends as noOp.
    std::vector<ForegroundSyncPushOutcome> outcomes{{PushDisposition::pushed, LocalSyncPushResult{}}};
    std::exception_ptr error;
    std::vector<bool> manualFlags;
};

class FakePull final : public ForegroundSyncPullCoordinator {
public:
    QCoro::Task<ForegroundSyncPullOutcome> pullNowIfConfigured(SyncPullTrigger trigger) override
    {
        // Stored before the throw below, so that a failing pull still leaves its trigger behind.
        triggers.push_back(trigger);
        if (error) {
            std::rethrow_exception(error);
        }
        co_return ForegroundSyncPullOutcome(outcome);
    }

    // Pulled but with nothing applied, which does not turn a noOp run into a synced one; a case
    // that wants `synced` from the pull sets appliedCount.
    ForegroundSyncPullOutcome outcome{PullDisposition::pulled, LocalSyncPullResult{}};
    std::exception_ptr error;
    std::vector<SyncPullTrigger> triggers;
};

class FakeRestoreReset final : public RestoreResetService {
public:
    QCoro::Task<RestoreResetRunResult> runIfNeeded(SyncPushContext context) override
    {
        contexts.push_back(context);
        if (error) {
            std::rethrow_exception(error);
        }
        co_return RestoreResetRunResult(result);
    }

    // Says that a reset was performed, which the run reports as promotedLocalLibrary. With
    // notPerformed() in its place the same path ends as noOp.
    RestoreResetRunResult result{true, QStringLiteral("gen-restored")};
    std::exception_ptr error;
    std::vector<SyncPushContext> contexts;
};

class FakeRepair final : public SyncRepairService {
public:
    QCoro::Task<SyncRepairActionResult> useLocalLibraryAsCloud() override
    {
        ++promotions;
        if (error) {
            std::rethrow_exception(error);
        }
        // The generation differs from the "gen-restored" of FakeRestoreReset, so a case can tell
        // which of the two services produced the result.
        co_return SyncRepairActionResult{RestoreResetRunResult{true, QStringLiteral("gen-local")}};
    }
    // Queues a step of its own the way the reload's wipe does: with the run's context it runs at
    // once, without it the run would wait for itself.
    QCoro::Task<SyncRepairActionResult> replaceLocalLibraryFromCloud(LibraryOperationContext operation) override
    {
        ++replacements;
        // Stays null unless a fixture sets it, and then the queue step is left out. The step comes
        // before the error check, so a replacement that is told to fail has gone through the queue
        // as well.
        if (operations != nullptr) {
            co_await operations->enqueue([](LibraryOperationContext) -> QCoro::Task<> { co_return; }, operation);
        }
        if (error) {
            std::rethrow_exception(error);
        }
        co_return SyncRepairActionResult{};
    }

    LibraryOperationCoordinator* operations = nullptr;
    std::exception_ptr error;
    int promotions = 0;
    int replacements = 0;
};

SyncStateBootstrapResponse serverState(QString generation, bool pristine, bool history)
{
    SyncStateBootstrapResponse state;
    state.activeGenerationId = std::move(generation);
    state.isPristine = pristine;
    state.hasCloudHistory = history;
    // Stands for a cloud that is not restoring. The case that changes it to "RUNNING" expects the
    // run to be blocked.
    state.restore.status = QStringLiteral("NONE");
    return state;
}

RestoreResetMarker markerIn(const QString& phase, std::optional<QString> accountId)
{
    RestoreResetMarker marker;
    // Set for each marker built here, so the cases differ only in phase and account.
    marker.restoreResetRequired = true;
    marker.clientRestoreId = QStringLiteral("restore-1");
    marker.phase = phase;
    marker.accountId = std::move(accountId);
    return marker;
}

// Gives an empty text for no error, so it can be streamed into a failure message without a check.
// The pointer must hold something derived from std::exception; anything else would leave this
// function as an exception of its own.
QString messageOf(const std::exception_ptr& error)
{
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return QString::fromUtf8(caught.what());
    }
}

// The null check has to come first, because rethrowing an empty exception_ptr is undefined
// behaviour. Classes derived from E count as a match too, since the catch clause takes them by
// reference to the base.
template <typename E> bool holds(const std::exception_ptr& error)
{
    if (!error) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Outcome of a pass that had work. Its 100 sent mutations must turn up unchanged in the totals of
// the run.
const LocalSyncPushResult sentHundred{.readyCount = 100, .sentCount = 100, .successCount = 100};

// A library bound to "gen-1", the server on "gen-1", every collaborator willing.
class LocalSyncOrchestratorTest : public ::testing::Test {
public:
    LocalSyncOrchestratorTest()
    {
        // The fake has to use the queue the run itself is waiting in. With another queue its step
        // could not collide with the run, and a missing operation context would go unnoticed.
        repair.operations = &operations;
        state.state = serverState(QStringLiteral("gen-1"), false, true);
        setLocalGeneration(QStringLiteral("gen-1"));
    }

    // Replaces the stored value, so a case that calls it with "gen-0" turns the library from one
    // in step with "gen-1" into one that is behind.
    void setLocalGeneration(const QString& generation)
    {
        runToCompletion(syncStates.upsertSyncState(kAccount, SyncBootstrapState::ready, Value<QString>(generation)));
    }

    // One conversation is enough for the library to count as having content; the summary then
    // shows conversationCount = 1.
    void addLocalTask() { db.insertConversation(QStringLiteral("task-1")); }

    // Both halves are needed: the session must report an unbound library and the row written by
    // the constructor must go. If the row stayed, the library would be unbound and still have
    // "gen-1" as its generation.
    void unbind()
    {
        session.compatibilityNow = LibrarySyncCompatibility::unboundWillBind;
        runToCompletion(db.database().write<void>(
            [](WriteContext& context) { context.connection().execute(QStringLiteral("DELETE FROM sync_state")); }));
    }

    std::optional<SyncState> row() { return runToCompletion(syncStates.getByAccountId(kAccount)); }

    // Builds the orchestrator at the time of the run, so that withStateClient and
    // withRestoreReset, changed by a case after construction, decide whether it gets a null
    // pointer. It is destroyed on return, when the run is over; what remains to look at is the
    // result, the fakes and the database.
    SyncOrchestratorRunResult run(Trigger trigger, std::optional<Action> action = std::nullopt)
    {
        LocalSyncOrchestrator orchestrator({
            .session = session,
            .content = content,
            .syncStates = syncStates,
            .pushContext = contexts,
            .push = push,
            .pull = pull,
            .stateClient = withStateClient ? &state : nullptr,
            .markers = markers,
            .restoreReset = withRestoreReset ? &restoreReset : nullptr,
            .repair = &repair,
            .activity = activity,
            .legal = legal,
            .libraryOperations = operations,
        });
        return runToCompletion(orchestrator.run({trigger, action}));
    }

    // Declared first because the repository and the detector below are built on its database.
    TestLibraryDatabase db;
    SyncStateRepository syncStates{db.database(), db.clock()};
    LocalLibrarySyncContentDetector content{db.database()};
    FakeSession session;
    FakeLegal legal;
    FakeMarkers markers;
    FakeContexts contexts;
    FakeStateClient state;
    FakePush push;
    FakePull pull;
    FakeRestoreReset restoreReset;
    FakeRepair repair;
    SyncActivityController activity;
    LibraryOperationCoordinator operations;
    bool withStateClient = true;
    bool withRestoreReset = true;
};

// One row of the table. `arrange` may be null, and the fixture is then used as built; without
// `verify` just the disposition and the activity count are checked. Both take the fixture as an
// argument because the rows are written before any fixture exists.
struct Case {
    const char* name;
    std::function<void(LocalSyncOrchestratorTest&)> arrange;
    Trigger trigger;
    std::optional<Action> action;
    Disposition expected;
    std::function<void(LocalSyncOrchestratorTest&, const SyncOrchestratorRunResult&)> verify;
};

// Makes the fixture usable as an ordinary local object. testing::Test cannot be instantiated until
// TestBody is defined, and the empty body here is not what does the testing: the loop over the
// table calls check instead.
class LocalSyncOrchestratorCases : public LocalSyncOrchestratorTest {
public:
    void TestBody() override {}
    void check(const Case& c)
    {
        // Adds the name of the row to each failure reported until this function returns, those
        // inside arrange and verify included.
        SCOPED_TRACE(c.name);
        if (c.arrange) {
            c.arrange(*this);
        }
        const SyncOrchestratorRunResult result = run(c.trigger, c.action);
        // A run may turn an exception into a disposition, so the text of the error is printed
        // along with an unexpected one.
        EXPECT_EQ(result.disposition, c.expected) << messageOf(result.error).toStdString();
        if (c.verify) {
            c.verify(*this, result);
        }
        // Checked for each row, so early stops and errors have to end the sync activity just as a
        // completed run does.
        EXPECT_EQ(activity.activeCount(), 0);
    }
};

TEST(LocalSyncOrchestratorEdgeCases, EachRunEndsWhereItsFirstDecidingStepSays)
{
    using F = LocalSyncOrchestratorTest;
    using R = SyncOrchestratorRunResult;
    // Three empty lists mean that the run ended without a state request, a push or a pull. The
    // unused second parameter gives the lambda the signature of `verify`, so a row can use it
    // directly.
    const auto nothingFetched = [](F& f, const R&) {
        EXPECT_TRUE(f.state.sentGenerations.empty());
        EXPECT_TRUE(f.push.manualFlags.empty());
        EXPECT_TRUE(f.pull.triggers.empty());
    };
    // Shared between a row's arrange and verify: two exception_ptrs are equal only if they refer
    // to the same exception object, so the comparison shows that the gate's error is passed on and
    // not wrapped.
    const std::exception_ptr legalError = std::make_exception_ptr(StateError(QStringLiteral("legal status down")));
    const Case cases[] = {
        {"signed out: an account id of blanks", [](F& f) { f.session.accountId = QStringLiteral("  "); },
         Trigger::manualSync, std::nullopt, Disposition::blockedNotConfigured,
         [&](F& f, const R& r) {
             // Blanks count as no account, and with 0 legal checks the account must have been
             // judged first.
             EXPECT_EQ(f.legal.checks, 0);
             EXPECT_FALSE(r.error);
             nothingFetched(f, r);
         }},
        {"legal status unavailable",
         [&](F& f) {
             f.legal.answer = {LegalCloudAccessDisposition::statusUnavailable, legalError};
         },
         Trigger::startup, std::nullopt, Disposition::blockedLegal,
         [&](F& f, const R& r) {
             EXPECT_EQ(r.error, legalError);
             nothingFetched(f, r);
         }},
        {"a marker of another account wins over its import phase",
         [](F& f) { f.markers.marker = markerIn(RestoreResetMarker::importStarted, QStringLiteral(" account-2 ")); },
         Trigger::startup, std::nullopt, Disposition::blockedAccountMismatch,
         [&](F& f, const R& r) {
             // The same phase with the run's own account ends as `failed` in the next row, so this
             // result can come only from the account check.
             EXPECT_TRUE(holds<RestoreResetMarkerAccountMismatchException>(r.error));
             nothingFetched(f, r);
         }},
        {"a marker still in import preparation",
         [](F& f) { f.markers.marker = markerIn(RestoreResetMarker::importStarted, kAccount); }, Trigger::startup,
         std::nullopt, Disposition::failed,
         [&](F& f, const R& r) {
             EXPECT_TRUE(holds<RestoreResetImportPreparationIncompleteException>(r.error));
             nothingFetched(f, r);
         }},
        {"a runnable marker in a build without the restore/reset service",
         [](F& f) {
             // The marker still has work to do, and the service for it is absent. The run has to
             // stop here; syncing on would pass over a pending reset.
             f.markers.marker = markerIn(RestoreResetMarker::baselineUploading, kAccount);
             f.withRestoreReset = false;
         },
         Trigger::startup, std::nullopt, Disposition::blockedNotConfigured, nothingFetched},
        {"a runnable marker without an account is carried through for the signed-in one",
         [](F& f) { f.markers.marker = markerIn(RestoreResetMarker::localReplacedBackendResetRequired, std::nullopt); },
         Trigger::postImportRestoreReset, std::nullopt, Disposition::promotedLocalLibrary,
         [&](F& f, const R& r) {
             // Called although the fake session already reports a matching library, so this path
             // does not depend on what the binding was before.
             EXPECT_EQ(f.session.ensureBoundCalls, 1);
             ASSERT_EQ(f.restoreReset.contexts.size(), 1u);
             EXPECT_EQ(f.restoreReset.contexts[0].deviceId, QStringLiteral("device-1"));
             EXPECT_EQ(r.restoreReset, (RestoreResetRunResult{true, QStringLiteral("gen-restored")}));
             // The restore/reset ends the run: no state is fetched and no push or pull follows in
             // the same run.
             nothingFetched(f, r);
         }},
        {"a restore/reset that had nothing left to do",
         [](F& f) {
             f.markers.marker = markerIn(RestoreResetMarker::backendResetStarted, kAccount);
             f.restoreReset.result = RestoreResetRunResult::notPerformed();
         },
         Trigger::startup, std::nullopt, Disposition::noOp,
         [](F&, const R& r) { EXPECT_EQ(r.restoreReset, RestoreResetRunResult::notPerformed()); }},
        {"a restore/reset refused because the cloud restores",
         [](F& f) {
             f.markers.marker = markerIn(RestoreResetMarker::baselineUploading, kAccount);
             // This type of exception becomes a disposition and leaves the result's error empty,
             // unlike the StateErrors in other rows, which are handed on.
             f.restoreReset.error = std::make_exception_ptr(SyncRestoreInProgressException({}));
         },
         Trigger::startup, std::nullopt, Disposition::blockedRestoreInProgress,
         [](F&, const R& r) { EXPECT_FALSE(r.error); }},
        {"a restore/reset without a device identity",
         [](F& f) {
             f.markers.marker = markerIn(RestoreResetMarker::baselineUploading, kAccount);
             // The context exists but its device id is blank, so checking for the presence of a
             // context would not be enough.
             f.contexts.context->deviceId = QStringLiteral(" ");
         },
         Trigger::startup, std::nullopt, Disposition::blockedNotConfigured,
         [](F& f, const R&) { EXPECT_TRUE(f.restoreReset.contexts.empty()); }},
        {"an active marker in a phase nobody knows",
         [](F& f) { f.markers.marker = markerIn(QStringLiteral("SOMETHING_NEW"), kAccount); }, Trigger::startup,
         std::nullopt, Disposition::failed,
         [](F&, const R& r) {
             EXPECT_TRUE(holds<UnsupportedRestoreResetPhaseException>(r.error));
             EXPECT_TRUE(messageOf(r.error).contains(QStringLiteral("SOMETHING_NEW")));
         }},
        {"no state client", [](F& f) { f.withStateClient = false; }, Trigger::manualSync, std::nullopt,
         Disposition::blockedNotConfigured, nothingFetched},
        {"the cloud restores, even for a resolution action",
         [](F& f) { f.state.state.restore.status = QStringLiteral("RUNNING"); }, Trigger::resolutionAction,
         Action::replaceLocalFromCloud, Disposition::blockedRestoreInProgress,
         [](F& f, const R& r) {
             // The state that showed the running restore comes back with the result, while the
             // requested replacement is not started.
             EXPECT_TRUE(r.state);
             EXPECT_EQ(f.repair.replacements, 0);
         }},
        {"the library belongs to another account",
         [](F& f) { f.session.compatibilityNow = LibrarySyncCompatibility::mismatch; }, Trigger::manualSync,
         std::nullopt, Disposition::blockedAccountMismatch,
         [](F& f, const R& r) {
             // The result carries a state, so the mismatch is decided only after the server has
             // answered.
             EXPECT_TRUE(r.state);
             EXPECT_TRUE(f.push.manualFlags.empty());
         }},
        {"unbound: local content and a cloud that is not pristine",
         [](F& f) {
             f.unbind();
             f.addLocalTask();
         },
         Trigger::postAuth, std::nullopt, Disposition::needsSourceChoice,
         [](F& f, const R& r) {
             // Both sides may hold data, so the run must leave things open: it neither binds the
             // library nor writes a sync row before a source has been chosen.
             EXPECT_EQ(f.session.ensureBoundCalls, 0);
             EXPECT_FALSE(f.row());
             ASSERT_TRUE(r.localContent);
             EXPECT_EQ(r.localContent->conversationCount, 1);
             // An unbound library has no stored generation, so the single state request goes out
             // without one.
             EXPECT_EQ(f.state.sentGenerations, (std::vector<std::optional<QString>>{std::nullopt}));
         }},
        {"unbound: only the local library has data",
         [](F& f) {
             f.unbind();
             f.addLocalTask();
             // Pristine and without history: the cloud has nothing to set against the local task,
             // and no choice is needed.
             f.state.state = serverState(QStringLiteral("gen-9"), true, false);
         },
         Trigger::postAuth, std::nullopt, Disposition::promotedLocalLibrary,
         [](F& f, const R& r) {
             EXPECT_EQ(f.session.ensureBoundCalls, 1);
             EXPECT_EQ(f.repair.promotions, 1);
             EXPECT_EQ(r.restoreReset->syncGenerationId, QStringLiteral("gen-local"));
             // The run does not write the row on this path, and as FakeRepair does not either, it
             // stays absent.
             EXPECT_FALSE(f.row());
         }},
        {"unbound: cloud history without a pull coordinator",
         [](F& f) {
             f.unbind();
             // Tests two things at once. The history flag is enough to ask for a pull although the
             // cloud is called pristine, and the blanks around the id must be gone when it is
             // stored as "gen-9".
             f.state.state = serverState(QStringLiteral(" gen-9 "), true, true);
             f.pull.outcome = {PullDisposition::skippedNotConfigured, std::nullopt};
         },
         Trigger::startup, std::nullopt, Disposition::failed,
         [](F& f, const R& r) {
             EXPECT_FALSE(r.error);
             ASSERT_TRUE(f.row());
             EXPECT_EQ(f.row()->syncGenerationId, QStringLiteral("gen-9"));
             // The row already exists although the pull was skipped, and it stays pending: without
             // the cloud's data the library must not be marked ready.
             EXPECT_EQ(f.row()->bootstrapState, SyncBootstrapState::initialSyncPending);
             // The first pull of a newly bound library is asked for as `manual`, although startup
             // began the run.
             EXPECT_EQ(f.pull.triggers, (std::vector<SyncPullTrigger>{SyncPullTrigger::manual}));
         }},
        {"unbound: the cloud's library is pulled",
         [](F& f) {
             f.unbind();
             // Without local content there is nothing to choose between, so a cloud that is not
             // pristine is pulled straight away and nothing is pushed.
             f.state.state = serverState(QStringLiteral("gen-9"), false, true);
         },
         Trigger::startup, std::nullopt, Disposition::pulledCloudLibrary,
         [](F& f, const R&) { EXPECT_TRUE(f.push.manualFlags.empty()); }},
        {"unbound and nothing anywhere: the generation is adopted, nothing pulled",
         [](F& f) {
             f.unbind();
             f.state.state = serverState(QStringLiteral("gen-9"), true, false);
         },
         Trigger::startup, std::nullopt, Disposition::noOp,
         [](F& f, const R& r) {
             // Ready at once and not initialSyncPending, because there is no first pull to wait
             // for.
             EXPECT_EQ(f.row()->bootstrapState, SyncBootstrapState::ready);
             EXPECT_EQ(f.row()->syncGenerationId, QStringLiteral("gen-9"));
             EXPECT_TRUE(f.pull.triggers.empty());
             EXPECT_EQ(r.localContent, LocalLibrarySyncContentSummary{});
         }},
        {"bound, generation moved on, automatic run", [](F& f) { f.setLocalGeneration(QStringLiteral("gen-0")); },
         Trigger::resume, std::nullopt, Disposition::needsSyncRecovery,
         [](F& f, const R& r) {
             EXPECT_EQ(f.repair.replacements, 0);
             EXPECT_TRUE(f.push.manualFlags.empty());
             EXPECT_EQ(r.state->activeGenerationId, QStringLiteral("gen-1"));
             // The request carries the local "gen-0" while the answer names "gen-1"; this
             // difference is what calls for recovery.
             EXPECT_EQ(f.state.sentGenerations, (std::vector<std::optional<QString>>{QStringLiteral("gen-0")}));
         }},
        {"bound, generation moved on, Sync now replaces from the cloud",
         [](F& f) { f.setLocalGeneration(QStringLiteral("gen-0")); }, Trigger::manualSync, std::nullopt,
         Disposition::pulledCloudLibrary, [](F& f, const R&) { EXPECT_EQ(f.repair.replacements, 1); }},
        {"bound, generation moved on, the replacement fails",
         [](F& f) {
             f.setLocalGeneration(QStringLiteral("gen-0"));
             // Under manualSync a failed replacement ends as needsSyncRecovery and keeps the
             // error. The same failure under a resolution action, further down, ends as `failed`.
             f.repair.error = std::make_exception_ptr(StateError(QStringLiteral("reload failed")));
         },
         Trigger::manualSync, std::nullopt, Disposition::needsSyncRecovery,
         [](F&, const R& r) { EXPECT_EQ(messageOf(r.error), QStringLiteral("reload failed")); }},
        {"normal sync: one pass of work, then nothing ready",
         [](F& f) {
             // Push passes are repeated until one finds nothing ready, so the second, empty
             // outcome is what ends the loop.
             f.push.outcomes = {{PushDisposition::pushed, sentHundred},
                                {PushDisposition::pushed, LocalSyncPushResult{}}};
         },
         Trigger::manualSync, std::nullopt, Disposition::synced,
         [](F& f, const R& r) {
             // Two passes were made, and only the first carries the manual flag.
             EXPECT_EQ(f.push.manualFlags, (std::vector<bool>{true, false}));
             ASSERT_TRUE(r.normalSync);
             // The empty pass is not counted: two calls give passCount 1, and the totals are 100 +
             // 0 sent.
             EXPECT_EQ(r.normalSync->pushSummary.passCount, 1);
             EXPECT_EQ(r.normalSync->pushSummary.totals.sentCount, 100);
             EXPECT_FALSE(r.normalSync->pushDisposition);
             EXPECT_EQ(r.normalSync->pullPhase, SyncOrchestratorPullPhase::completed);
             EXPECT_EQ(f.pull.triggers, (std::vector<SyncPullTrigger>{SyncPullTrigger::manual}));
         }},
        {"normal sync: push disabled, the pull still runs",
         [](F& f) {
             f.push.outcomes = {{PushDisposition::skippedMissingContext, std::nullopt}};
         },
         Trigger::foregroundAuto, std::nullopt, Disposition::noOp,
         [](F& f, const R& r) {
             EXPECT_EQ(f.push.manualFlags, (std::vector<bool>{false}));
             EXPECT_EQ(r.normalSync->pushDisposition, PushDisposition::skippedMissingContext);
             // The pull trigger depends on what started the run: foregroundAuto pulls as
             // afterPush, while manualSync and startup in the neighbouring rows keep their own
             // kind.
             EXPECT_EQ(f.pull.triggers, (std::vector<SyncPullTrigger>{SyncPullTrigger::afterPush}));
         }},
        {"normal sync: push blocked by the generation, the pull decides",
         [](F& f) {
             f.push.outcomes = {{PushDisposition::blockedGenerationMismatch, std::nullopt}};
             // The two applied changes make the run `synced`. A push blocked by the generation
             // does not decide the result as long as the pull goes through.
             f.pull.outcome = {PullDisposition::pulled, LocalSyncPullResult{.appliedCount = 2}};
         },
         Trigger::startup, std::nullopt, Disposition::synced,
         [](F& f, const R&) { EXPECT_EQ(f.pull.triggers, (std::vector<SyncPullTrigger>{SyncPullTrigger::startup})); }},
        {"normal sync: push blocked by the generation and the pull skipped",
         [](F& f) {
             f.push.outcomes = {{PushDisposition::blockedGenerationMismatch, std::nullopt}};
             // Here the pull is skipped and cannot settle the mismatch, so the block reported by
             // the push stands and leads to recovery.
             f.pull.outcome = {PullDisposition::skippedMissingToken, std::nullopt};
         },
         Trigger::resume, std::nullopt, Disposition::needsSyncRecovery,
         [](F&, const R& r) {
             EXPECT_EQ(r.normalSync->pullPhase, SyncOrchestratorPullPhase::skipped);
             EXPECT_EQ(r.normalSync->pullDisposition, PullDisposition::skippedMissingToken);
         }},
        {"normal sync: the pull throws",
         [](F& f) { f.pull.error = std::make_exception_ptr(StateError(QStringLiteral("feed broke"))); },
         Trigger::startup, std::nullopt, Disposition::failed,
         [](F&, const R& r) {
             EXPECT_EQ(messageOf(r.error), QStringLiteral("feed broke"));
             // The result has a normalSync part even though the pull failed, so what the push did
             // is still reported. A failed ASSERT leaves just this lambda, which is enough to keep
             // the next line from reading an empty optional.
             ASSERT_TRUE(r.normalSync);
             EXPECT_EQ(r.normalSync->pullPhase, SyncOrchestratorPullPhase::failed);
             EXPECT_TRUE(r.state);
         }},
        {"normal sync: a push pass throws, the run keeps only the error",
         [](F& f) { f.push.error = std::make_exception_ptr(StateError(QStringLiteral("push broke"))); },
         Trigger::startup, std::nullopt, Disposition::failed,
         [](F& f, const R& r) {
             EXPECT_EQ(messageOf(r.error), QStringLiteral("push broke"));
             // A failing pull, in the row above, keeps the state and the normalSync part; a
             // failing push keeps neither, and no pull is tried after it.
             EXPECT_FALSE(r.state);
             EXPECT_FALSE(r.normalSync);
             EXPECT_TRUE(f.pull.triggers.empty());
         }},
        {"use the local library on a bound library in recovery: it becomes the cloud's again",
         [](F& f) {
             // The action needs both conditions set here, a generation that is behind and local
             // content. The next two rows each take one of them away and expect `failed`.
             f.setLocalGeneration(QStringLiteral("gen-0"));
             f.addLocalTask();
         },
         Trigger::resolutionAction, Action::useLocalAsCloud, Disposition::promotedLocalLibrary,
         [](F& f, const R&) {
             EXPECT_EQ(f.repair.promotions, 1);
             EXPECT_EQ(f.repair.replacements, 0);
         }},
        {"use the local library on a bound library in recovery with nothing in it",
         [](F& f) { f.setLocalGeneration(QStringLiteral("gen-0")); }, Trigger::resolutionAction,
         Action::useLocalAsCloud, Disposition::failed, [](F& f, const R&) { EXPECT_EQ(f.repair.promotions, 0); }},
        {"use the local library on a bound library in step with the server", [](F& f) { f.addLocalTask(); },
         Trigger::resolutionAction, Action::useLocalAsCloud, Disposition::failed,
         [](F& f, const R& r) {
             EXPECT_EQ(messageOf(r.error),
                       QStringLiteral("Resolution action useLocalAsCloud is not valid for the current sync state."));
             // The content was summarised before the action was turned down, so the result can
             // still show it.
             EXPECT_EQ(r.localContent->conversationCount, 1);
             EXPECT_EQ(f.repair.promotions, 0);
         }},
        {"use the local library, unbound, with nothing in it", [](F& f) { f.unbind(); }, Trigger::resolutionAction,
         Action::useLocalAsCloud, Disposition::failed, [](F& f, const R&) { EXPECT_EQ(f.repair.promotions, 0); }},
        {"use the local library, unbound, with content",
         [](F& f) {
             f.unbind();
             f.addLocalTask();
         },
         Trigger::resolutionAction, Action::useLocalAsCloud, Disposition::promotedLocalLibrary,
         [](F& f, const R&) {
             // An unbound library also gets bound on this path, once, and needs no older
             // generation for the action to be valid.
             EXPECT_EQ(f.session.ensureBoundCalls, 1);
             EXPECT_EQ(f.repair.promotions, 1);
         }},
        {"replace from the cloud when the generations match", nullptr, Trigger::resolutionAction,
         Action::replaceLocalFromCloud, Disposition::failed,
         [](F& f, const R& r) {
             EXPECT_EQ(messageOf(r.error), QStringLiteral("Resolution action replaceLocalFromCloud is not valid for "
                                                          "the current sync state."));
             EXPECT_EQ(f.repair.replacements, 0);
         }},
        {"replace from the cloud, unbound, the cloud pristine without history",
         [](F& f) {
             f.unbind();
             // There is no cloud library to take over, so the action is refused without asking the
             // repair service.
             f.state.state = serverState(QStringLiteral("gen-9"), true, false);
         },
         Trigger::resolutionAction, Action::replaceLocalFromCloud, Disposition::failed,
         [](F& f, const R&) { EXPECT_EQ(f.repair.replacements, 0); }},
        {"replace from the cloud, bound to an older generation, the repair fails",
         [](F& f) {
             f.setLocalGeneration(QStringLiteral("gen-0"));
             f.repair.error = std::make_exception_ptr(StateError(QStringLiteral("reload failed")));
         },
         Trigger::resolutionAction, Action::replaceLocalFromCloud, Disposition::failed,
         [](F& f, const R& r) {
             EXPECT_EQ(f.repair.replacements, 1);
             // The repair service was really asked this time, so its own message comes back and
             // not the one about an action that is not valid.
             EXPECT_EQ(messageOf(r.error), QStringLiteral("reload failed"));
             EXPECT_TRUE(r.state);
         }},
        {"keep working offline, after every check", nullptr, Trigger::resolutionAction, Action::keepWorkingOffline,
         Disposition::noOp,
         [](F& f, const R& r) {
             EXPECT_FALSE(r.state);
             // The counts show how far the run went: the legal check, the binding restore and the
             // state request each happened once. The choice then stops it before any push, and the
             // fetched state is not handed out.
             EXPECT_EQ(f.legal.checks, 1);
             EXPECT_EQ(f.session.bindingRestores, 1);
             EXPECT_EQ(f.state.sentGenerations.size(), 1u);
             EXPECT_TRUE(f.push.manualFlags.empty());
         }},
    };
    for (const Case& c : cases) {
        // A new fixture per row brings a new database and new fakes, so no row sees what an
        // earlier one left. GoogleTest does not call SetUp or TearDown on an object made this way,
        // so the preparation has to stay in the constructor.
        LocalSyncOrchestratorCases fixture;
        fixture.check(c);
    }
}

TEST_F(LocalSyncOrchestratorTest, RunWaitsInTheLibraryQueueAndCountsAsSyncActivityMeanwhile)
{
    const std::shared_ptr<AsyncGate> release = AsyncGate::create();
    bool ranBefore = false;
    // Takes the queue before the run does and holds it until the gate opens. It refers to locals
    // of this test, so it must have finished before they are destroyed.
    QCoro::Task<> blocker = operations.enqueue([&](LibraryOperationContext) -> QCoro::Task<> {
        co_await release->wait();
        // Evaluated as the blocker's last act: an empty list means the run had not pushed while it
        // was waiting behind it.
        ranBefore = push.manualFlags.empty();
    });
    // Built by hand because the fixture's run() does not return until the run is over, and this
    // test has to look at the activity in between.
    LocalSyncOrchestrator orchestrator({
        .session = session,
        .content = content,
        .syncStates = syncStates,
        .pushContext = contexts,
        .push = push,
        .pull = pull,
        .stateClient = &state,
        .markers = markers,
        .restoreReset = &restoreReset,
        .repair = &repair,
        .activity = activity,
        .legal = legal,
        .libraryOperations = operations,
    });
    QCoro::Task<SyncOrchestratorRunResult> running = orchestrator.run({Trigger::manualSync});
    // The blocker still holds the queue at this point, so the activity must begin when run is
    // called and not when its turn comes.
    EXPECT_TRUE(activity.isSyncing());
    // Fires when the event loop turns, which happens inside runToCompletion below. Capturing the
    // shared_ptr by value keeps the gate alive until then.
    QTimer::singleShot(0, [release] { release->open(); });
    const SyncOrchestratorRunResult result = runToCompletion(std::move(running));
    runToCompletion(std::move(blocker));
    EXPECT_TRUE(ranBefore);
    // The default fakes have nothing to push and nothing to apply, hence noOp: the wait itself
    // does not change how a run ends.
    EXPECT_EQ(result.disposition, Disposition::noOp);
    EXPECT_FALSE(activity.isSyncing());
}

TEST(LocalLibrarySyncContentDetectorTest, CountsOnlyLiveContentAndNeverTheReservedProject)
{
    TestLibraryDatabase db;
    db.insertProject(QStringLiteral("p-live"), QStringLiteral("Live"));
    db.insertProject(QStringLiteral("p-archived"), QStringLiteral("Archived"));
    db.insertConversation(QStringLiteral("c-live"));
    db.insertConversation(QStringLiteral("c-archived"));
    db.insertDialog({.id = QStringLiteral("d-1"), .conversationId = QStringLiteral("c-live")});
    db.insertDialog({.id = QStringLiteral("d-2"), .conversationId = QStringLiteral("c-live")});
    // Belongs to the conversation that is archived below and has to drop out of the count along
    // with it.
    db.insertDialog({.id = QStringLiteral("d-3"), .conversationId = QStringLiteral("c-archived")});
    db.archiveConversation(QStringLiteral("c-archived"));
    db.write<void>([](WriteContext& context) {
        context.connection().execute(QStringLiteral("UPDATE projects SET archived_at = 1 WHERE id = 'p-archived'"));
        // archived_at decides what counts: s-1 has NULL there and is live, s-2 has a value and is
        // left out.
        context.connection().execute(
            QStringLiteral("INSERT INTO snippets (id, title, content, created_at, updated_at, archived_at) VALUES "
                           "('s-1', 'a', 'b', 1, 1, NULL), ('s-2', 'c', 'd', 1, 1, 5)"));
    });

    LocalLibrarySyncContentDetector detector(db.database());
    const LocalLibrarySyncContentSummary summary = runToCompletion(detector.summarize());

    // Of the 2 projects, 2 conversations, 3 dialogs and 2 snippets inserted above, the live ones
    // are 1, 1, 2 and 1.
    EXPECT_EQ(summary, (LocalLibrarySyncContentSummary{
                           .projectCount = 1, .conversationCount = 1, .dialogCount = 2, .snippetCount = 1}));
    EXPECT_TRUE(summary.hasSyncRelevantData());
    EXPECT_FALSE(LocalLibrarySyncContentSummary{}.hasSyncRelevantData());
}

} // namespace
} // namespace quillory::testing
