/*
 * Runs the sync orchestrator with its HTTP clients against a loopback service, with fakes only for
 * the repair actions and the restore marker store. startSync builds one start of the program from
 * the bottom up: the account run, the push, pull and state clients on that run's tokens, and last
 * the orchestrator that refers to them. The library, the service and the counters belong to the
 * fixture, so a second startSync in one test meets what the first one left. Each test starts runs
 * by trigger and judges them by the disposition, the requests the service logged and the rows in
 * the library.
 */
#include "application/account/account_session_fixture.h"
#include "application/services/legal/legal_cloud_access_controller.h"
#include "application/services/sync/library_operation_coordinator.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "application/services/sync/local_foreground_sync_pull_coordinator.h"
#include "application/services/sync/local_library_sync_content_detector.h"
#include "application/services/sync/local_sync_foreground_push_coordinator.h"
#include "application/services/sync/local_sync_orchestrator.h"
#include "application/services/sync/local_sync_pull_service.h"
#include "application/services/sync/local_sync_push_service.h"
#include "application/services/sync/restore_reset_marker_store.h"
#include "application/services/sync/session_backed_sync_push_context_provider.h"
#include "application/services/sync/session_sync_run_session.h"
#include "application/services/sync/sync_activity_controller.h"
#include "application/services/sync/sync_repair_service.h"
#include "core/id_generator.h"
#include "infrastructure/network/sync/http_sync_pull_transport.h"
#include "infrastructure/network/sync/http_sync_push_transport.h"
#include "infrastructure/network/sync/http_sync_state_bootstrap_client.h"
#include "infrastructure/repositories/project_repository.h"
#include "infrastructure/repositories/sync/sync_state_repository.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "infrastructure/storage/attachment_storage_service.h"
#include "support/manual_timer_factory.h"

namespace quillory::testing {
namespace {

using namespace std::chrono_literals;

const QString email = QStringLiteral("ada@example.org");

// Counts the repair actions a run asks for; the actions themselves are not this test's subject.
class CountingRepair final : public SyncRepairService {
public:
    QCoro::Task<SyncRepairActionResult> useLocalLibraryAsCloud() override
    {
        ++promotions;
        co_return SyncRepairActionResult{};
    }
    QCoro::Task<SyncRepairActionResult> replaceLocalLibraryFromCloud(LibraryOperationContext) override
    {
        ++replacements;
        // An empty result is taken as success: the last test gets pulledCloudLibrary from it
        // although nothing in the local library was replaced.
        co_return SyncRepairActionResult{};
    }

    int promotions = 0;
    int replacements = 0;
};

// Sync runs of the program against the loopback service, composed as the storage scope composes
// them; each start() is one start of the program on the same library and session stores.
class LocalSyncOrchestratorLoopbackTest : public AccountSessionFixture {
protected:
    // The order of the members follows their dependencies, and destruction goes the other way: the
    // orchestrator is gone first and the account, on whose sessions and tokens the others were
    // built, last. The unique_ptrs keep each object at a fixed address while others refer to it.
    struct SyncRun {
        std::unique_ptr<Run> account;
        std::unique_ptr<SessionBackedSyncPushContextProvider> pushContext;
        std::unique_ptr<HttpSyncPushTransport> pushTransport;
        std::unique_ptr<LocalSyncPushService> push;
        std::unique_ptr<LocalSyncForegroundPushCoordinator> foregroundPush;
        std::unique_ptr<HttpSyncPullTransport> pullTransport;
        std::unique_ptr<LocalSyncPullService> pull;
        std::unique_ptr<LocalForegroundSyncPullCoordinator> foregroundPull;
        std::unique_ptr<HttpSyncStateBootstrapClient> stateClient;
        std::unique_ptr<SessionSyncRunSession> session;
        std::unique_ptr<LocalSyncOrchestrator> orchestrator;
    };

    LocalSyncOrchestratorLoopbackTest() { registerAccount(email); }

    // Each step dereferences pointers filled by the steps before it, so the order cannot be
    // changed freely: a constructor moved up would be given the target of an empty unique_ptr.
    std::unique_ptr<SyncRun> startSync()
    {
        auto run = std::make_unique<SyncRun>();
        run->account = start();
        Run& account = *run->account;
        run->pushContext =
            std::make_unique<SessionBackedSyncPushContextProvider>(*account.sessions, *account.binding, deviceIds_);
        // The push, pull and state clients share one token source. The fresh-start test relies on
        // it: a single refresh serves all the requests that follow.
        run->pushTransport = std::make_unique<HttpSyncPushTransport>(http_, server_.pushUrl(), *account.tokens, 5s);
        run->push =
            std::make_unique<LocalSyncPushService>(library_.database(), purge_, *run->pushTransport, ids_, clock());
        // The push and pull coordinators and the orchestrator are given the same context provider
        // and the same legal gate, so they judge one account and one legal status within a run.
        run->foregroundPush = std::make_unique<LocalSyncForegroundPushCoordinator>(*run->push, *run->pushContext,
                                                                                   *account.tokens, *account.legal);
        run->pullTransport = std::make_unique<HttpSyncPullTransport>(http_, server_.pullUrl(), *account.tokens, 5s);
        run->pull =
            std::make_unique<LocalSyncPullService>(library_.database(), *run->pullTransport, purge_, ids_, clock());
        run->foregroundPull = std::make_unique<LocalForegroundSyncPullCoordinator>(*run->pull, *run->pushContext,
                                                                                   *account.tokens, *account.legal);
        run->stateClient =
            std::make_unique<HttpSyncStateBootstrapClient>(http_, server_.stateUrl(), *account.tokens, 5s);
        run->session = std::make_unique<SessionSyncRunSession>(*account.sessions, *account.binding);
        // The orchestrator owns none of these objects; they live in the SyncRun or in the fixture
        // and must outlive it. restoreReset can be null here because markers_ reports no marker,
        // so the runs do not get to that step.
        run->orchestrator = std::make_unique<LocalSyncOrchestrator>(LocalSyncOrchestrator::Collaborators{
            .session = *run->session,
            .content = content_,
            .syncStates = syncStates_,
            .pushContext = *run->pushContext,
            .push = *run->foregroundPush,
            .pull = *run->foregroundPull,
            .stateClient = run->stateClient.get(),
            .markers = markers_,
            .restoreReset = nullptr,
            .repair = &repair_,
            .activity = activity_,
            .legal = *account.legal,
            .libraryOperations = operations_,
        });
        return run;
    }

    // The requests the service got from `from` on, as "METHOD /path".
    QStringList requestsSince(std::size_t from) const
    {
        QStringList seen;
        const auto& requests = server_.http().requests();
        // `from` is a request count taken earlier, which makes it the index of the first new
        // request: with 7 requests logged before, reading starts at index 7. If nothing was added,
        // the list stays empty.
        for (std::size_t i = from; i < requests.size(); ++i) {
            // The query is left out, so a state request compares equal whatever generation it
            // carries; a test that cares about the generation looks at query() itself.
            seen << QString::fromLatin1(requests[i].method + ' ' + requests[i].path());
        }
        return seen;
    }

    // Empty as long as the account has no row. The fresh-start test dereferences it unchecked,
    // which is possible because a postAuth run has written the row before.
    std::optional<SyncState> syncRow(const QString& accountId)
    {
        return runToCompletion(syncStates_.getByAccountId(accountId));
    }

    // The lookup is not checked for a missing account; it relies on the constructor having
    // registered this email.
    QString accountId() const { return server_.accounts().accountByEmail(email)->accountId; }

    // One edit waiting in the outbox: a new project (its repository records the create), whose id
    // this answers.
    QString queueOneEdit()
    {
        // A repository that lives only for this call is enough, as the project and its waiting
        // mutation are stored in the library.
        ProjectRepository projects(library_.database(), ids_, clock());
        const QString projectId = runToCompletion(projects.createProject(QStringLiteral("Inbox")));
        return projectId;
    }

    SyncOrchestratorRunResult runSync(SyncRun& run, SyncOrchestratorTrigger trigger)
    {
        return runToCompletion(run.orchestrator->run({trigger}));
    }

    IdGenerator ids_;
    ManualTimerFactory timers_{clock()};
    AttachmentStorageService attachments_{ids_, AppStorageLayout(library_.rootPath())};
    LibraryOperationCoordinator operations_;
    // Takes attachments_, operations_ and timers_, which therefore have to be declared above it.
    // The orchestrator is given the same operations_, so purge work and sync runs meet in one
    // coordinator.
    LocalDeletePurgeService purge_{library_.database(), attachments_, operations_, clock(), timers_};
    SyncStateRepository syncStates_{library_.database(), clock()};
    LocalLibrarySyncContentDetector content_{library_.database()};
    SyncActivityController activity_;
    CountingRepair repair_;

    // Reports no pending restore/reset, even after a write, which keeps the runs on the path to
    // the state request.
    class NoMarker final : public RestoreResetMarkerStore {
    public:
        QCoro::Task<std::optional<RestoreResetMarker>> read() override { co_return std::nullopt; }
        QCoro::Task<> write(RestoreResetMarker) override { co_return; }
        QCoro::Task<> clear() override { co_return; }
    } markers_;
};

TEST_F(LocalSyncOrchestratorLoopbackTest, SignedOutRunAsksTheServiceNothing)
{
    auto run = startSync();
    // Counted after the start, so requests made while the program starts are not held against the
    // run.
    const std::size_t before = server_.http().requests().size();

    const SyncOrchestratorRunResult result = runSync(*run, SyncOrchestratorTrigger::startup);

    EXPECT_EQ(result.disposition, SyncOrchestratorResultDisposition::blockedNotConfigured);
    EXPECT_EQ(requestsSince(before), QStringList());
}

TEST_F(LocalSyncOrchestratorLoopbackTest, EmptyUnboundLibraryAdoptsThePristineCloudWithoutPulling)
{
    auto run = startSync();
    runToCompletion(run->account->sessions->login(email, password()));
    const std::size_t before = server_.http().requests().size();

    const SyncOrchestratorRunResult result = runSync(*run, SyncOrchestratorTrigger::postAuth);

    EXPECT_EQ(result.disposition, SyncOrchestratorResultDisposition::noOp);
    ASSERT_TRUE(result.state);
    EXPECT_TRUE(result.state->isPristine);
    EXPECT_FALSE(result.state->hasCloudHistory);
    const std::optional<SyncState> row = syncRow(accountId());
    ASSERT_TRUE(row);
    // Adopting the cloud means that the server's active generation is stored in the local row.
    // Later runs compare this value with the server's answer to see whether the library has fallen
    // behind.
    EXPECT_EQ(row->syncGenerationId, result.state->activeGenerationId);
    EXPECT_EQ(row->bootstrapState, SyncBootstrapState::ready);
    const std::optional<LibrarySyncBinding> binding = bindingRow();
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->accountId, accountId());
    EXPECT_FALSE(requestsSince(before).contains(QStringLiteral("POST /api/sync/pull")));
    // Neither side has content, so there is nothing to promote and the repair service must not be
    // asked.
    EXPECT_EQ(repair_.promotions, 0);
}

TEST_F(LocalSyncOrchestratorLoopbackTest, FreshStartOfABoundLibraryPushesItsEditAndPullsInOneRound)
{
    {
        // The block ends the first start, and all its objects with it, before the second one is
        // built. What carries over is what the fixture holds, such as the library rows and the
        // binding.
        auto first = startSync();
        runToCompletion(first->account->sessions->login(email, password()));
        ASSERT_EQ(runSync(*first, SyncOrchestratorTrigger::postAuth).disposition,
                  SyncOrchestratorResultDisposition::noOp);
    }
    // Made while no orchestrator exists, so the edit can reach the service only through the stored
    // outbox.
    queueOneEdit();
    const QString generation = *syncRow(accountId())->syncGenerationId;

    auto run = startSync();
    const std::size_t before = server_.http().requests().size();
    const SyncOrchestratorRunResult result = runSync(*run, SyncOrchestratorTrigger::startup);

    EXPECT_EQ(result.disposition, SyncOrchestratorResultDisposition::synced);
    // The exact list shows the path of a run and that no step is repeated: a token first, then the
    // legal status, the server state, the push and the pull. A further push pass that finds
    // nothing ready leaves no request here.
    EXPECT_EQ(requestsSince(before), (QStringList{
                                         QStringLiteral("POST /api/auth/refresh"),
                                         QStringLiteral("GET /api/legal/status"),
                                         QStringLiteral("GET /api/sync/state"),
                                         QStringLiteral("POST /api/sync/push"),
                                         QStringLiteral("POST /api/sync/pull"),
                                     }));
    const auto& requests = server_.http().requests();
    // before + 2 is the third request of the list above, the one for the state: with before = 5 it
    // is index 7. The size has to be asserted because a failed EXPECT above does not end the test.
    ASSERT_GT(requests.size(), before + 2);
    EXPECT_TRUE(requests[before + 2].query().contains("clientGenerationId=" + generation.toUtf8()));
    ASSERT_TRUE(result.normalSync);
    EXPECT_EQ(result.normalSync->pushSummary.passCount, 1);
    EXPECT_EQ(result.normalSync->pushSummary.totals.sentCount, 1);
    EXPECT_EQ(result.normalSync->pullPhase, SyncOrchestratorPullPhase::completed);
    EXPECT_EQ(server_.library(accountId())->active().entities.size(), 1);
}

// The account's allowed legal status is asked once a day, not before every run; a token the
// service revoked meanwhile is refreshed by the run's requests.
TEST_F(LocalSyncOrchestratorLoopbackTest, RunsAskTheLegalStatusOnceADayAndGetPastARevokedToken)
{
    auto run = startSync();
    runToCompletion(run->account->sessions->login(email, password()));
    ASSERT_EQ(runSync(*run, SyncOrchestratorTrigger::postAuth).disposition, SyncOrchestratorResultDisposition::noOp);
    const auto legalStatusRequests = [this](std::size_t from) {
        return requestsSince(from).count(QStringLiteral("GET /api/legal/status"));
    };
    const std::size_t before = server_.http().requests().size();
    for (const SyncOrchestratorTrigger trigger :
         {SyncOrchestratorTrigger::foregroundAuto, SyncOrchestratorTrigger::resume, SyncOrchestratorTrigger::startup}) {
        // Each run needs an edit of its own, otherwise nothing would be sent and it would not end
        // as `synced`. The revocation comes last, so the run begins with a token the service no
        // longer takes.
        queueOneEdit();
        server_.revokeAccessTokens();
        EXPECT_EQ(runSync(*run, trigger).disposition, SyncOrchestratorResultDisposition::synced);
    }
    EXPECT_EQ(legalStatusRequests(before), 0);

    // A day later the status is asked again, with a token the service revoked in the meantime.
    clock().advance(LegalCloudAccessController::allowedCacheLifetimeMs);
    // Gets a token that is valid at the new time before the next line revokes it. The run then
    // holds a token that looks good locally, so the renewal has to come from the service's refusal
    // and not from the token's age.
    runToCompletion(run->account->sessions->getAccessToken());
    server_.revokeAccessTokens();
    const std::size_t nextDay = server_.http().requests().size();
    queueOneEdit();
    EXPECT_EQ(runSync(*run, SyncOrchestratorTrigger::foregroundAuto).disposition,
              SyncOrchestratorResultDisposition::synced);
    // One check makes two requests: the first is refused with the revoked token, the second goes
    // out with the refreshed one.
    EXPECT_EQ(legalStatusRequests(nextDay), 2);
    // Three edits from the loop and one from the next day make 4 projects on the service.
    EXPECT_EQ(server_.library(accountId())->active().entities.size(), 4);
}

TEST_F(LocalSyncOrchestratorLoopbackTest, ABoundLibraryBehindTheServersGenerationWaitsOnResumeAndIsReplacedOnSyncNow)
{
    auto run = startSync();
    runToCompletion(run->account->sessions->login(email, password()));
    ASSERT_EQ(runSync(*run, SyncOrchestratorTrigger::postAuth).disposition, SyncOrchestratorResultDisposition::noOp);
    const QString projectId = queueOneEdit();
    // Overwrites the generation that the first run adopted and leaves the binding alone, which
    // gives a bound library that no longer matches the server.
    runToCompletion(syncStates_.upsertSyncState(accountId(), SyncBootstrapState::ready,
                                                Value<QString>(QStringLiteral("an-older-generation"))));
    const std::size_t before = server_.http().requests().size();

    const SyncOrchestratorRunResult resumed = runSync(*run, SyncOrchestratorTrigger::resume);

    EXPECT_EQ(resumed.disposition, SyncOrchestratorResultDisposition::needsSyncRecovery);
    EXPECT_EQ(repair_.replacements, 0);
    // The text is the common beginning of the push and pull paths, so one check covers both, while
    // the state request does not match it.
    EXPECT_EQ(requestsSince(before).filter(QStringLiteral("/api/sync/p")), QStringList());
    // The edit must still be waiting after a run that stops for recovery.
    EXPECT_EQ(library_.mutationsFor(projectId).size(), 1u);

    // The resumed run changed nothing, so this one meets the same mismatch. The trigger is the
    // only difference, and manualSync lets the run go on to the replacement.
    const SyncOrchestratorRunResult manual = runSync(*run, SyncOrchestratorTrigger::manualSync);
    EXPECT_EQ(manual.disposition, SyncOrchestratorResultDisposition::pulledCloudLibrary);
    EXPECT_EQ(repair_.replacements, 1);
}

} // namespace
} // namespace quillory::testing
