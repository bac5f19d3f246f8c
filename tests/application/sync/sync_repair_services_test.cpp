/*
 * Tests the ways out of a broken sync state: making the local library the cloud's content,
 * reloading the library from the cloud, and wiping the data that ties a library to an account. The
 * first fixture joins the real repair, restore/reset and reload services to fake clients; the
 * reload's backup, wipe, bind and pull append to one shared list, so their order can be compared
 * as a whole. The second fixture does the same for the account data wipe. Restore markers and the
 * lock table are the shared state that decides whether an operation may start.
 */
#include "application/services/sync/active_restore_reset_blocks_local_replacement_error.h"
#include "application/services/sync/library_operation_coordinator.h"
#include "application/services/sync/local_library_destructive_operation_guard.h"
#include "application/services/sync/local_restore_reset_service.h"
#include "application/services/sync/local_sync_account_data_wipe_service.h"
#include "application/services/sync/local_sync_repair_service.h"
#include "application/services/sync/stale_sync_generation_reload_service.h"
#include "application/services/sync/sync_device_id_provider.h"
#include "application/services/sync/sync_push_context_provider.h"
#include "application/sync/restore_reset_fakes.h"
#include "core/quillory_error.h"
#include "infrastructure/repositories/sync/local_library_operation_already_locked_exception.h"
#include "infrastructure/repositories/sync/local_library_operation_lock_repository.h"
#include "infrastructure/repositories/sync/local_library_write_blocked_exception.h"
#include "infrastructure/repositories/sync/sync_state_repository.h"
#include "infrastructure/storage/local_safety_backup_service.h"
#include "support/recording_app_log_sink.h"
#include "support/seeded_id_generator.h"
#include "support/sync_test_ids.h"
#include "support/test_library_database.h"

#include <gtest/gtest.h>

namespace quillory::testing {
namespace {

class FixedRepairContextProvider final : public SyncPushContextProvider {
public:
    // Returns whatever the public field holds at the time of the call, so a test can switch to a
    // blank or absent context between runs.
    QCoro::Task<std::optional<SyncPushContext>> getCurrentContext() override
    {
        co_return std::optional<SyncPushContext>(context);
    }

    std::optional<SyncPushContext> context =
        SyncPushContext{kAccount, QStringLiteral("device-1"), QStringLiteral("This Mac")};
};

// Creates no file; it records that a backup was asked for and then succeeds or fails as told.
class ScriptedSafetyBackups final : public LocalSafetyBackupService {
public:
    explicit ScriptedSafetyBackups(QStringList& steps)
        : steps_(steps)
    {
    }
    QCoro::Task<LocalSafetyBackupResult> createSafetyBackup() override
    {
        // Recorded before the failure is thrown, so a failed backup still shows up in the steps.
        steps_ << QStringLiteral("backup");
        if (failure) {
            throw StateError(*failure);
        }
        co_return LocalSafetyBackupResult{QStringLiteral("/root/Quillory Safety Backups/safety.zip")};
    }

    // When set, the backup throws a StateError with this message.
    std::optional<QString> failure;

private:
    // A reference to the fixture's list, so the backup lands in the same sequence as the wipe,
    // bind and pull steps.
    QStringList& steps_;
};

// Hands out a constant id and counts how often the stored one is cleared, which is all the wipe
// tests need to know.
class CountingDeviceIds final : public SyncDeviceIdProvider {
public:
    QString getDeviceId() override { return QStringLiteral("device-1"); }
    void clearStoredDeviceId() override { ++clears; }
    int clears = 0;
};

// The repair service over a real restore/reset service and a reload whose steps are recorded.
class SyncRepairServiceTest : public ::testing::Test {
protected:
    SyncRepairServiceTest()
    {
        library.clock().setNowMs(5'000);
        // The sink is attached before the logger starts, and the entries are cleared afterwards,
        // so a test that counts log entries sees only those of its own run.
        logEntries = RecordingAppLogSink::attachTo(logger);
        QCoro::waitFor(logger.initialize());
        logEntries->clear();
    }

    // Passing false leaves the matching service out as a null pointer, which the repair must
    // report as "not configured". The state client is always supplied.
    LocalSyncRepairService repair(bool withRestore = true, bool withReload = true)
    {
        return LocalSyncRepairService({.database = library.database(),
                                       .markers = markers,
                                       .contexts = contexts,
                                       .ids = ids,
                                       .restoreReset = withRestore ? &restoreReset : nullptr,
                                       .stateClient = &state,
                                       .reload = withReload ? &reload : nullptr});
    }

    // Plants a restore/reset lock in the table without running a restore. The owner plays the part
    // of a client restore id: a run that takes the lock over goes on under that id.
    void lockAs(const QString& accountId, const QString& owner)
    {
        library.write<void>([this, accountId, owner](WriteContext& context) {
            LocalLibraryOperationLockRepository(library.database())
                .acquireRestoreResetLockInCurrentTransaction(context, accountId, 1, owner);
        });
    }
    // Counts the locks of all accounts, so zero means that nothing at all is left locked.
    qint64 locks() { return library.scalar(QStringLiteral("SELECT COUNT(*) FROM local_library_operation_locks")); }

    // The order of these members matters, because C++ initialises them as declared and later ones
    // are built from earlier ones: the services need the library, the backups need steps, and
    // reload needs backups, syncStates and logger.
    TestLibraryDatabase library;
    SeededIdGenerator ids{3};
    RecordingMarkerStore markers;
    FixedRepairContextProvider contexts;
    ScriptedStateClient state;
    ScriptedRestoreClient restore;
    // Shares its marker store and state client with the repair service, so both see the same
    // marker and the tests can follow it from one to the other.
    LocalRestoreResetService restoreReset{{.database = library.database(),
                                           .ids = ids,
                                           .markers = markers,
                                           .restoreClient = restore,
                                           .stateClient = state,
                                           .clock = library.clock()}};
    QStringList steps;
    std::optional<SyncPushContext> pulledFor;
    ScriptedSafetyBackups backups{steps};
    SyncStateRepository syncStates{library.database(), library.clock()};
    AppLogger logger;
    std::shared_ptr<std::vector<AppLogEntry>> logEntries;
    // A real reload service with replaced actions: wipe and bind merely leave a note in steps and
    // do not touch the library, while the backup and the pull are fakes too.
    StaleSyncGenerationReloadService reload{{
        .safetyBackups = backups,
        .syncStates = syncStates,
        .wipeLibraryKeepingSession = [this](LibraryOperationContext) -> QCoro::Task<> {
            steps << QStringLiteral("wipe");
            co_return;
        },
        .ensureBoundToCurrentSession = [this]() -> QCoro::Task<> {
            steps << QStringLiteral("bind");
            co_return;
        },
        .pullAllChanges = [this](SyncPushContext context, qint64 pageLimit) -> QCoro::Task<> {
            // The sync state is read back at the moment of the pull, so the recorded step proves
            // that the generation and bootstrap state were stored before pulling began. The row
            // must exist by then, as it is dereferenced without a check.
            const std::optional<SyncState> stored = runToCompletion(syncStates.getByAccountId(context.accountId));
            // Yields for example "pull 200 gen-cloud initialSyncPending": page limit, stored
            // generation, bootstrap state.
            steps << QStringLiteral("pull %1 %2 %3")
                         .arg(pageLimit)
                         .arg(stored->syncGenerationId.value_or(QString()))
                         .arg(enumName(stored->bootstrapState));
            co_return;
        },
        .logger = logger,
    }};
};

TEST_F(SyncRepairServiceTest, UsingTheLocalLibraryWritesAFreshMarkerAndCarriesItThrough)
{
    library.insertProject(QStringLiteral("p1"), QStringLiteral("Work"));
    library.insertConversation(QStringLiteral("c1"), QStringLiteral("p1"), QStringLiteral("Task"));
    library.insertConversation(QStringLiteral("c-old"), QStringLiteral("p1"), QStringLiteral("Old"));
    library.insertDialog({.id = QStringLiteral("d1"), .conversationId = QStringLiteral("c1")});
    library.insertDialog({.id = QStringLiteral("d-old"), .conversationId = QStringLiteral("c-old")});
    // Archiving this task takes both it and its prompt out of the expected counts: of two tasks
    // and two prompts in the library, the marker lists one each.
    library.archiveConversation(QStringLiteral("c-old"));
    // A finished marker from an earlier run must neither block the repair nor lend it its id.
    RestoreResetMarker stale{false, QStringLiteral("older"), RestoreResetMarker::completed};
    markers.marker = stale;

    const SyncRepairActionResult result = runToCompletion(repair().useLocalLibraryAsCloud());

    ASSERT_TRUE(result.restoreResetResult.has_value());
    EXPECT_EQ(*result.restoreResetResult, (RestoreResetRunResult{true, QStringLiteral("gen-completed")}));
    // The first write shows the marker as the repair created it, before the restore/reset run
    // carries it to later phases.
    const RestoreResetMarker& fresh = markers.writes.front();
    EXPECT_EQ(fresh.phase, RestoreResetMarker::localReplacedBackendResetRequired);
    EXPECT_NE(fresh.clientRestoreId, QStringLiteral("older"));
    EXPECT_EQ(fresh.accountId, kAccount);
    EXPECT_FALSE(fresh.backupFingerprint.has_value());
    // Tables without rows are listed with zero rather than left out, as the snippets show.
    EXPECT_EQ(fresh.expectedCounts, (RestoreResetMarker::ExpectedCounts{{QStringLiteral("projects"), 1},
                                                                        {QStringLiteral("conversations"), 1},
                                                                        {QStringLiteral("dialogs"), 1},
                                                                        {QStringLiteral("snippets"), 0}}));
    // The server is started with the id from the marker, so the local record and the cloud reset
    // belong to the same restore.
    EXPECT_EQ(restore.starts.at(0).clientRestoreId, fresh.clientRestoreId);
    EXPECT_EQ(locks(), 0);
}

TEST_F(SyncRepairServiceTest, AnOrphanedLockOfTheSameAccountIsTakenOverInsteadOfBlockingForGood)
{
    // No marker is planted, so nothing on this side knows the restore that owns the lock; this is
    // what makes it orphaned.
    lockAs(kAccount, QStringLiteral("lost-restore"));

    const SyncRepairActionResult result = runToCompletion(repair().useLocalLibraryAsCloud());

    EXPECT_TRUE(result.restoreResetResult->performed);
    // The run continues under the id of the lock's owner instead of a fresh one, and releases the
    // lock at the end.
    EXPECT_EQ(restore.starts.at(0).clientRestoreId, QStringLiteral("lost-restore"));
    EXPECT_EQ(locks(), 0);
}

TEST_F(SyncRepairServiceTest, ALockOfAnotherRestoreStillStopsTheRunAndTheNewMarkerStays)
{
    // Unlike the orphaned case, a marker here names the same restore as the lock, so the lock
    // still has a known owner and may not be taken over.
    RestoreResetMarker active{true, QStringLiteral("earlier"), RestoreResetMarker::baselineUploading};
    active.accountId = kAccount;
    markers.marker = active;
    lockAs(kAccount, QStringLiteral("earlier"));

    EXPECT_THROW(runToCompletion(repair().useLocalLibraryAsCloud()), LocalLibraryOperationAlreadyLockedException);

    // The new marker is written before the lock is tried, so it replaces the earlier one and
    // remains after the exception, still in the phase that asks for a backend reset. Nothing has
    // reached the server at that point.
    ASSERT_TRUE(markers.marker.has_value());
    EXPECT_NE(markers.marker->clientRestoreId, QStringLiteral("earlier"));
    EXPECT_EQ(markers.marker->phase, RestoreResetMarker::localReplacedBackendResetRequired);
    EXPECT_TRUE(restore.starts.empty());

    // Another account's lock is never taken over either.
    markers.marker.reset();
    // The first lock is removed so that only the other account's lock can cause the second
    // refusal. With the marker reset as well, the account is what sets this apart from the
    // orphaned lock that is taken over.
    library.write<void>([](WriteContext& context) {
        context.connection().execute(QStringLiteral("DELETE FROM local_library_operation_locks"));
    });
    lockAs(QStringLiteral("account-2"), QStringLiteral("theirs"));
    EXPECT_THROW(runToCompletion(repair().useLocalLibraryAsCloud()), LocalLibraryOperationAlreadyLockedException);
}

TEST_F(SyncRepairServiceTest, RepairsRefuseWithoutContextOrConfiguration)
{
    // cloudReload selects the action under test: true reloads from the cloud, false sends the
    // local library up.
    struct Case {
        const char* name;
        std::optional<SyncPushContext> context;
        bool withRestore;
        bool withReload;
        bool cloudReload;
        QString message;
    };
    const QString noContext = QStringLiteral("Sync repair requires an authenticated sync context.");
    // Blank covers both a space and an empty string, and is treated like being signed out. The
    // entries that use contexts.context copy it while the array is built, so the assignments in
    // the loop do not alter them.
    const Case cases[] = {
        {"signed out", std::nullopt, true, true, false, noContext},
        {"blank device", SyncPushContext{kAccount, QStringLiteral(" "), QString()}, true, true, true, noContext},
        {"blank account", SyncPushContext{QStringLiteral(""), QStringLiteral("d"), QString()}, true, true, false,
         noContext},
        {"no restore service", contexts.context, false, true, false,
         QStringLiteral("Sync repair is not configured for local-to-cloud reset.")},
        {"no reload service", contexts.context, true, false, true,
         QStringLiteral("Sync repair is not configured for cloud reload.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        contexts.context = c.context;
        LocalSyncRepairService service = repair(c.withRestore, c.withReload);
        try {
            if (c.cloudReload) {
                runToCompletion(service.replaceLocalLibraryFromCloud());
            } else {
                runToCompletion(service.useLocalLibraryAsCloud());
            }
            // ADD_FAILURE records the failure and lets the loop go on to the remaining cases,
            // whereas FAIL would leave the test.
            ADD_FAILURE() << "the repair went ahead";
        } catch (const StateError& error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
    // Checked once after all cases: no refusal may have written a marker, started a reload step or
    // asked the server for its state.
    EXPECT_TRUE(markers.writes.empty());
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_TRUE(state.requests.empty());
}

TEST_F(SyncRepairServiceTest, ReloadingFromTheCloudBacksUpWipesBindsAndPullsTheActiveGeneration)
{
    // The spaces around the id are deliberate; the pull step further down expects it trimmed to
    // gen-cloud.
    state.response.activeGenerationId = QStringLiteral(" gen-cloud ");
    const SyncRepairActionResult result = runToCompletion(repair().replaceLocalLibraryFromCloud());

    EXPECT_FALSE(result.restoreResetResult.has_value());
    // Exactly one state request is made, and it names no generation.
    EXPECT_EQ(state.requests, (std::vector<std::optional<QString>>{std::nullopt}));
    // The order protects the user's data: the backup has to exist before the wipe, and the library
    // must be bound again before the pull fills it.
    EXPECT_EQ(steps, (QStringList{"backup", "wipe", "bind", "pull 200 gen-cloud initialSyncPending"}));
    // The single log entry carries the path of the backup, so the copy made before the wipe can be
    // found again.
    ASSERT_EQ(logEntries->size(), 1u);
    EXPECT_EQ(logEntries->front().details["path"], "/root/Quillory Safety Backups/safety.zip");
}

TEST_F(SyncRepairServiceTest, AReloadStopsBeforeTouchingTheLibraryWhenItCannotStartSafely)
{
    // Nothing but spaces, so trimming leaves an empty id and the reload has no generation to go
    // to.
    state.response.activeGenerationId = QStringLiteral("   ");
    try {
        runToCompletion(repair().replaceLocalLibraryFromCloud());
        FAIL() << "reloaded a blank generation";
    } catch (const FormatError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("sync state response returned an empty active generation id."));
    }
    EXPECT_TRUE(steps.isEmpty());

    // Calls the reload service directly, because the repair already rejects a blank id and would
    // never pass one on. The reload has a check and a message of its own.
    try {
        runToCompletion(reload.reloadCurrentGeneration(
            contexts.context.value(), SyncGenerationMismatchException(QStringLiteral(" "), {}, {}, {})));
        FAIL() << "reloaded without a generation";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Cannot reload after sync generation mismatch without a current generation id."));
    }
    // Still empty after both attempts: the id is checked before even the backup is made.
    EXPECT_TRUE(steps.isEmpty());

    backups.failure = QStringLiteral("disk full");
    EXPECT_THROW(runToCompletion(reload.reloadCurrentGeneration(
                     contexts.context.value(), SyncGenerationMismatchException(QStringLiteral("g"), {}, {}, {}))),
                 StateError);
    // The backup was tried and failed, and neither wipe, bind nor pull followed.
    EXPECT_EQ(steps, QStringList{"backup"});
    // No sync state was stored either, so a failed backup leaves the library without a record of
    // the new generation.
    EXPECT_FALSE(runToCompletion(syncStates.getByAccountId(kAccount)).has_value());
}

// The account data wipe over a library with some sync bookkeeping.
class LocalSyncAccountDataWipeServiceTest : public ::testing::Test {
protected:
    // The session and binding actions only note their turn in steps, while the guard and the wipe
    // work on the test database. markers and lockRepository are declared ahead of guard, and
    // guard, operations and deviceIds ahead of wipe, because each is built from those before it.
    LocalSyncAccountDataWipeServiceTest()
        : lockRepository(library.database())
        , guard(markers, lockRepository)
        , wipe({.database = library.database(),
                .libraryOperations = operations,
                .guard = guard,
                .deviceIds = deviceIds,
                .clearLocalSession = [this]() -> QCoro::Task<> {
                    steps << QStringLiteral("signed out");
                    co_return;
                },
                .recheckBinding = [this]() -> QCoro::Task<> {
                    steps << QStringLiteral("recheck");
                    co_return;
                }})
    {
    }

    TestLibraryDatabase library;
    RecordingMarkerStore markers;
    LocalLibraryOperationLockRepository lockRepository;
    LocalLibraryDestructiveOperationGuard guard;
    LibraryOperationCoordinator operations;
    CountingDeviceIds deviceIds;
    QStringList steps;
    LocalSyncAccountDataWipeService wipe;
};

TEST_F(LocalSyncAccountDataWipeServiceTest, RemovesEverythingThatTiesTheLibraryToItsAccount)
{
    library.insertProject(QStringLiteral("p1"), QStringLiteral("Work"));
    // Creates the one metadata row that the wipe is expected to delete; the sync state stored
    // below is the other.
    library.markSynced(QStringLiteral("project"), QStringLiteral("p1"));
    SyncStateRepository syncStates(library.database(), library.clock());
    runToCompletion(syncStates.upsertSyncState(kAccount, SyncBootstrapState::ready, QStringLiteral("g")));

    const LocalSyncAccountDataWipeResult result = runToCompletion(wipe.wipe());

    EXPECT_EQ(result, (LocalSyncAccountDataWipeResult{.syncStatesDeleted = 1, .entitySyncMetaDeleted = 1}));
    // The binding is rechecked after the session has been cleared, so the check sees the
    // signed-out state.
    EXPECT_EQ(steps, (QStringList{"signed out", "recheck"}));
    EXPECT_EQ(deviceIds.clears, 1);
    // Only the sync bookkeeping goes; the user's own project stays in the library.
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM projects WHERE id = 'p1'")), 1);

    // A library that never synced: nothing to delete, but the session and device still go.
    EXPECT_EQ(runToCompletion(wipe.wipe()), LocalSyncAccountDataWipeResult{});
    // Counts both runs, so the second wipe cleared the device id although it had no rows to
    // delete.
    EXPECT_EQ(deviceIds.clears, 2);
}

TEST_F(LocalSyncAccountDataWipeServiceTest, IsRefusedWhileARestoreResetHoldsTheLibrary)
{
    // Marker and lock are both in place for the first attempt, and the error names the marker's
    // phase, so the marker is what refuses it.
    RestoreResetMarker active{true, QStringLiteral("r"), RestoreResetMarker::baselineUploading};
    markers.marker = active;
    library.lockLibrary();
    try {
        runToCompletion(wipe.wipe());
        FAIL() << "wiped during a restore";
    } catch (const ActiveRestoreResetBlocksLocalReplacementError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Local sync account data wipe is blocked while restore/reset phase "
                                                  "BASELINE_UPLOADING is active."));
    }

    // A completed phase no longer blocks, which leaves the lock in the database to stop the second
    // attempt with a different exception.
    markers.marker->phase = RestoreResetMarker::completed;
    try {
        runToCompletion(wipe.wipe());
        FAIL() << "wiped a locked library";
    } catch (const LocalLibraryWriteBlockedException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("local library writes are blocked while restore_reset is active."));
    }
    // Neither refusal got as far as signing out or clearing the device id, so a blocked wipe
    // leaves the account link whole.
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_EQ(deviceIds.clears, 0);
    // The lock belongs to the restore, and a refused wipe must leave it there.
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM local_library_operation_locks")), 1);
}

} // namespace
} // namespace quillory::testing
