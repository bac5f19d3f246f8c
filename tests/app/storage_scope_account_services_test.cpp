/*
 * Checks the account and sync services of a storage scope against a loopback sync server, with
 * time moved by hand. The fixtures build on each other: the first opens a library without an
 * account, the second signs in, binds the library and gives it some synced data, and the third
 * adds the choice of how to wipe it. Addresses are set before the orchestrator is fetched, because
 * they decide which kind the scope hands out. Tasks are driven to their end by runToCompletion,
 * except where a test has to look at a run that is still under way.
 */
#include "app/storage_account_services.h"
#include "app/storage_scope.h"
#include "application/services/account/auth_session_manager.h"
#include "application/services/library_access/library_sync_binding_controller.h"
#include "application/services/library_wipe/local_whole_database_wipe_service.h"
#include "application/services/sync/disabled_sync_orchestrator.h"
#include "application/services/sync/local_sync_orchestrator.h"
#include "application/services/sync/restore_reset_marker_store.h"
#include "application/services/sync/sync_activity_controller.h"
#include "application/services/sync/sync_device_id_provider.h"
#include "core/id_generator.h"
#include "core/timeout_error.h"
#include "core/utils/app_logger.h"
#include "domain/models/restore_reset_marker.h"
#include "infrastructure/network/account/http_auth_api_client.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/repositories/sync/sync_state_repository.h"
#include "support/loopback_sync_server.h"
#include "support/manual_timer_factory.h"
#include "support/run_to_completion.h"
#include "support/sync_test_account.h"
#include "support/test_library_database.h"

#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using namespace std::chrono_literals;
using testing::runToCompletion;

// The storage scope of an opened library, with the sync addresses of a build.
class StorageScopeAccountServicesTest : public ::testing::Test {
protected:
    // The members, the storage scope among them, are already built when this body runs; the logger
    // they were given is initialized only now.
    StorageScopeAccountServicesTest() { QCoro::waitFor(logger_.initialize()); }
    ~StorageScopeAccountServicesTest() override { QCoro::waitFor(logger_.close()); }

    void useTheServersAddresses()
    {
        storage_.accounts().replaceAddresses(
            SyncServerAddresses(SyncBuildSettings{.pushUrl = server_.pushUrl().toString()}));
    }

    // The order of the members matters: the library supplies the clock, database and root that
    // later ones are built from. The storage scope comes last, so it is destroyed first, while
    // everything it refers to still exists.
    testing::TestLibraryDatabase library_;
    testing::ManualTimerFactory timers_{library_.clock()};
    testing::LoopbackSyncServer server_{0, library_.clock()};
    AppLogger logger_;
    QTemporaryDir preferencesDir_;
    JsonFilePreferenceStore preferences_{preferencesDir_.filePath(QStringLiteral("preferences.json"))};
    IdGenerator ids_;
    StorageScope storage_{
        ids_,   AppStorageLayout(library_.rootPath()), library_.database(), library_.clock(), timers_, preferences_,
        logger_};
};

TEST_F(StorageScopeAccountServicesTest, ABuildWithoutSyncAddressesRunsTheInertOrchestrator)
{
    storage_.accounts().replaceAddresses(SyncServerAddresses(SyncBuildSettings{}));
    // A dynamic_cast on a pointer gives null when the type differs, so this checks which concrete
    // orchestrator the scope chose.
    EXPECT_NE(dynamic_cast<DisabledSyncOrchestrator*>(&storage_.syncOrchestrator()), nullptr);
}

TEST_F(StorageScopeAccountServicesTest, ASignedOutRunOfTheBuildsOrchestratorAsksTheServiceNothing)
{
    useTheServersAddresses();
    SyncOrchestrator& orchestrator = storage_.syncOrchestrator();
    ASSERT_NE(dynamic_cast<LocalSyncOrchestrator*>(&orchestrator), nullptr);

    // The task is held rather than awaited. A QCoro task runs at once up to its first suspension,
    // so the activity flag can be seen raised on the next line, before the run is driven to its
    // end.
    QCoro::Task<SyncOrchestratorRunResult> running = orchestrator.run({SyncOrchestratorTrigger::startup});
    EXPECT_TRUE(storage_.accounts().syncActivity().isSyncing());
    const SyncOrchestratorRunResult result = runToCompletion(std::move(running));

    EXPECT_EQ(result.disposition, SyncOrchestratorResultDisposition::blockedNotConfigured);
    EXPECT_FALSE(storage_.accounts().syncActivity().isSyncing());
    // The server's address is known here, so the silence comes from the missing session and not
    // from a missing address.
    EXPECT_TRUE(server_.http().requests().empty());
}

// A library that syncs with the loopback service: signed in, bound, with a task and some sync
// bookkeeping.
class StorageScopeSignedInLibraryTest : public StorageScopeAccountServicesTest {
protected:
    // The steps depend on each other: the account must exist on the server before signing in, and
    // binding uses the session that signing in creates.
    StorageScopeSignedInLibraryTest()
    {
        useTheServersAddresses();
        // This client serves only to register the account, under another device's name; the scope
        // then signs in with its own services.
        HttpAuthApiClient accounts(http_, testing::SyncTestAccount::endpoints(server_), 10s);
        testing::SyncTestAccount::signUp(server_, accounts, QStringLiteral("another-device"));
        const AuthRequestContext credentials = testing::SyncTestAccount::credentials(QString());
        runToCompletion(storage_.accounts().signIn(credentials.email, credentials.password));
        runToCompletion(storage_.accounts().binding().ensureBoundToCurrentSessionIfNeeded());

        // The conversation and its synced mark give a wipe something to remove from both the
        // library and its sync tables.
        library_.insertConversation(QStringLiteral("task-1"));
        library_.markSynced(QStringLiteral("conversation"), QStringLiteral("task-1"));
        SyncStateRepository syncStates(library_.database(), library_.clock());
        // Dereferencing the account relies on the sign-in above having succeeded; without a
        // session it is empty.
        runToCompletion(
            syncStates.upsertSyncState(*signedInAccount(), SyncBootstrapState::ready, QStringLiteral("generation-1")));
    }

    // Empty when nobody is signed in, which is how the wipe test tells whether the session was
    // kept.
    std::optional<QString> signedInAccount() { return storage_.accounts().sessions().accountId(); }
    qint64 rows(const QString& table) { return library_.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table); }

    QNetworkAccessManager http_;
};

// The parameter: whether the wipe keeps the session.
class StorageScopeLibraryWipeTest : public StorageScopeSignedInLibraryTest,
                                    public ::testing::WithParamInterface<bool> {};

// Discarding the library keeps the user signed in on this device; wiping it whole signs out here
// and forgets the device, so that the next sync introduces a new one.
TEST_P(StorageScopeLibraryWipeTest, EmptiesTheLibraryAndItsSyncBookkeepingKeepingTheSessionOnlyWhenAsked)
{
    const bool keepSession = GetParam();
    // These checks make sure there is a session and a binding to lose; otherwise the checks after
    // the wipe could pass without it having done anything.
    ASSERT_TRUE(signedInAccount());
    ASSERT_EQ(storage_.accounts().binding().status(), LibrarySyncBindingStatus::bound);
    // Read before the wipe, as there is nothing left to compare with once the identifier has been
    // forgotten.
    const QString deviceBefore = storage_.accounts().deviceIds().getDeviceId();

    runToCompletion(storage_.accounts().wholeLibraryWipe().wipe(keepSession));

    EXPECT_EQ(rows(QStringLiteral("conversations")), 0);
    // The projects table does not end up empty: the built-in project has to be there after the
    // wipe, and it alone.
    EXPECT_EQ(library_.text(QStringLiteral("SELECT id FROM projects")), QStringLiteral("project_no_project"));
    // The list comes from the wipe service itself, so a table added there is checked here without
    // a change to the test.
    for (const QString& table : LocalWholeDatabaseWipeService::syncTables()) {
        EXPECT_EQ(rows(table), 0) << table.toStdString();
    }
    // The binding goes in both cases, even when the session stays.
    EXPECT_EQ(storage_.accounts().binding().status(), LibrarySyncBindingStatus::unbound);
    EXPECT_EQ(signedInAccount().has_value(), keepSession);
    // Both sides are booleans: with the session kept the identifier must be the same as before,
    // and with a whole wipe it must differ.
    EXPECT_EQ(storage_.accounts().deviceIds().getDeviceId() == deviceBefore, keepSession);
}

// Bool() runs the test with false and with true. The names replace the numbered suffixes and may
// hold only letters and digits here.
INSTANTIATE_TEST_SUITE_P(StorageScope, StorageScopeLibraryWipeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "KeepingTheSession" : "Whole";
                         });

// A baseline chunk carries a hundred whole prompts: each request of a restore may take 20 s.
TEST_F(StorageScopeSignedInLibraryTest, ARestoreWaitsTwentySecondsForEachOfItsAnswers)
{
    // A marker left by a local restore makes the next sync run reset the server's copy, which
    // leads it to the baseline request this test is about.
    RestoreResetMarker marker{true, QStringLiteral("client-restore-1"),
                              RestoreResetMarker::localReplacedBackendResetRequired};
    // The one conversation is the task-1 row inserted by the fixture.
    marker.expectedCounts = {{QStringLiteral("projects"), 0},
                             {QStringLiteral("conversations"), 1},
                             {QStringLiteral("dialogs"), 0},
                             {QStringLiteral("snippets"), 0}};
    marker.accountId = signedInAccount();
    // The marker lies beside the library's root.
    const auto clearMarker = qScopeGuard([this] { runToCompletion(storage_.restoreResetMarkers().clear()); });
    runToCompletion(storage_.restoreResetMarkers().write(marker));
    // The server takes the restore's start and never answers its baseline.
    bool baselineSent = false;
    server_.http().setObserver([this, &baselineSent](const testing::LoopbackHttpServer::Request& request, int) {
        if (request.path().endsWith("/restore-reset/start")) {
            // The fault is added only once the start has arrived, so the start still gets its
            // answer and the hang meets the POST that follows.
            server_.http().addFault({"POST", {}, {.hang = true}});
        }
        baselineSent = baselineSent || request.path().endsWith("/baseline");
    });

    std::optional<SyncOrchestratorRunResult> result;
    // The lambda takes its references as parameters and captures nothing: captures would live in
    // the lambda object, which is gone after this statement while the coroutine is still
    // suspended. The referenced orchestrator and result outlive the run.
    auto run = [](SyncOrchestrator& orchestrator, std::optional<SyncOrchestratorRunResult>& out) -> QCoro::Task<> {
        QCoro::Task<SyncOrchestratorRunResult> running = orchestrator.run({SyncOrchestratorTrigger::manualSync});
        out = co_await std::move(running);
    }(storage_.syncOrchestrator(), result);
    // Time may move only once the baseline is under way; moved earlier, it would not count towards
    // that request's limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return baselineSent; }));
    timers_.advance(15'000);
    // Real time for the event loop to deliver a time-out, had one fired; without it the check
    // below could pass too early.
    QTest::qWait(100);
    EXPECT_FALSE(result.has_value()) << "the restore gave up on its baseline after 15 s";

    // Together with the first step this makes 21 s, just past the limit of 20 s.
    timers_.advance(6'000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }));
    EXPECT_EQ(result->disposition, SyncOrchestratorResultDisposition::failed);
    try {
        // The run reports its failure as a stored exception instead of throwing it, so it is
        // rethrown here to learn its type.
        std::rethrow_exception(result->error);
    } catch (const TimeoutError& error) {
        // The limit carried by the error tells this time-out from one with another duration, such
        // as the 10 s given to the sign-up client.
        EXPECT_EQ(error.limit(), 20s);
    } catch (...) {
        ADD_FAILURE() << "the restore failed otherwise than by its time-out";
    }
    server_.http().setObserver({});
}

} // namespace
} // namespace quillory
