/*
 * Checks which sync orchestrator a storage scope hands out for the sync addresses it is given, and
 * that a run with nobody signed in stays off the network. Each test first replaces the addresses
 * through the account services and only then asks the scope for its orchestrator, so the choice
 * rests on the addresses just set. A loopback server takes the place of the sync service, and its
 * request log shows whether anything was sent.
 */
#include "app/storage_account_services.h"
#include "app/storage_scope.h"
#include "application/services/sync/disabled_sync_orchestrator.h"
#include "application/services/sync/local_sync_orchestrator.h"
#include "application/services/sync/sync_activity_controller.h"
#include "core/id_generator.h"
#include "core/utils/app_logger.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "support/loopback_sync_server.h"
#include "support/manual_timer_factory.h"
#include "support/run_to_completion.h"
#include "support/test_library_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;

// The storage scope of an opened library, with the sync addresses of a build.
class StorageScopeSyncOrchestratorTest : public ::testing::Test {
protected:
    // The logger is opened once all members stand and closed before the first of them is
    // destroyed. Both calls are coroutines, so waitFor blocks until they are done.
    StorageScopeSyncOrchestratorTest() { QCoro::waitFor(logger_.initialize()); }
    ~StorageScopeSyncOrchestratorTest() override { QCoro::waitFor(logger_.close()); }

    testing::TestLibraryDatabase library_;
    // Members are built in the order written: library_ must come before the timers, server and
    // scope that take its clock or database, and storage_ last.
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

TEST_F(StorageScopeSyncOrchestratorTest, ABuildWithoutSyncAddressesRunsTheInertOrchestrator)
{
    storage_.accounts().replaceAddresses(SyncServerAddresses(SyncBuildSettings{}));
    EXPECT_NE(dynamic_cast<DisabledSyncOrchestrator*>(&storage_.syncOrchestrator()), nullptr);
}

TEST_F(StorageScopeSyncOrchestratorTest, ASignedOutRunOfTheBuildsOrchestratorAsksTheServiceNothing)
{
    storage_.accounts().replaceAddresses(
        SyncServerAddresses(SyncBuildSettings{.pushUrl = server_.pushUrl().toString()}));
    SyncOrchestrator& orchestrator = storage_.syncOrchestrator();
    ASSERT_NE(dynamic_cast<LocalSyncOrchestrator*>(&orchestrator), nullptr);

    // The task is started but not yet awaited, so the activity flag can be read mid-run;
    // runToCompletion then drives the same task to its result, after which the flag must be down.
    QCoro::Task<SyncOrchestratorRunResult> running = orchestrator.run({SyncOrchestratorTrigger::startup});
    EXPECT_TRUE(storage_.accounts().syncActivity().isSyncing());
    const SyncOrchestratorRunResult result = runToCompletion(std::move(running));

    EXPECT_EQ(result.disposition, SyncOrchestratorResultDisposition::blockedNotConfigured);
    EXPECT_FALSE(storage_.accounts().syncActivity().isSyncing());
    EXPECT_TRUE(server_.http().requests().empty());
}

} // namespace
} // namespace quillory
