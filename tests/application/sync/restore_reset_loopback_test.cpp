/*
 * Runs restore/reset and its counterpart, replacing the local library from the cloud, over real
 * HTTP against a loopback sync server, with real databases and marker files. An imported library
 * is announced by a marker; the service then asks for the state, starts a restore, uploads the
 * library in chunks and completes it, after which the marker and the lock are gone. The tests
 * follow that path to its end, cut it short at different chunks, and finally pull the result into
 * other libraries. Libraries are compared by their entities, and the server's active generation is
 * the reference for what each device should be on.
 */
#include "application/services/library_wipe/local_whole_database_wipe_service.h"
#include "application/services/sync/library_operation_coordinator.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "application/services/sync/local_library_destructive_operation_guard.h"
#include "application/services/sync/local_restore_reset_marker_store.h"
#include "application/services/sync/local_restore_reset_service.h"
#include "application/services/sync/local_sync_pull_service.h"
#include "application/services/sync/local_sync_repair_service.h"
#include "application/services/sync/stale_sync_generation_reload_service.h"
#include "application/services/sync/sync_push_context_provider.h"
#include "core/id_generator.h"
#include "core/quillory_error.h"
#include "core/utils/app_logger.h"
#include "core/utils/timer_factory.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/network/account/http_auth_api_client.h"
#include "infrastructure/network/sync/http_sync_pull_transport.h"
#include "infrastructure/network/sync/http_sync_restore_reset_client.h"
#include "infrastructure/network/sync/http_sync_state_bootstrap_client.h"
#include "infrastructure/repositories/project_repository.h"
#include "infrastructure/repositories/sync/library_sync_binding_repository.h"
#include "infrastructure/repositories/sync/local_library_operation_lock_repository.h"
#include "infrastructure/repositories/sync/local_library_write_blocked_exception.h"
#include "infrastructure/repositories/sync/sync_state_repository.h"
#include "infrastructure/storage/app_data_backup_exporter.h"
#include "infrastructure/storage/app_data_safety_backup_service.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "infrastructure/storage/attachment_storage_service.h"
#include "support/loopback_sync_server.h"
#include "support/manual_clock.h"
#include "support/run_to_completion.h"
#include "support/signed_in_sync_device.h"
#include "support/sized_test_library.h"
#include "support/sync_test_account.h"
#include "support/temporary_storage_root.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace quillory::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// More than two full baseline chunks of 100, which gives uploads of 100, 100 and 50. It is also
// more than the page limit of 200 used by pullInto, so a pull has to go past its first page.
constexpr int kLibraryEntities = 250;

// One device's library in a root of its own (the marker lives beside the root), with what a sync
// run needs over it.
class DeviceLibrary {
public:
    // The members depend on each other in declaration order: the layout needs the temporary
    // folder, the database needs the layout, and the guard needs the markers and locks. makeRoot
    // is called while the database is being initialised, so that the folder exists before the
    // database file is opened. Moving a declaration changes this order whatever the list here
    // says.
    DeviceLibrary()
        : layout(parent.filePath(QStringLiteral("Quillory")))
        , database(makeRoot(layout), SystemClock::shared())
        , markers(layout)
        , storage(ids, layout)
        , purge(database, storage, operations, SystemClock::shared(), QtTimerFactory::shared())
        , locks(database)
        , guard(markers, locks)
        , wipe({.database = database,
                .libraryOperations = operations,
                .guard = guard,
                .deletePurge = purge,
                .clock = SystemClock::shared(),
                .recheckBinding = {},
                .wipeAccountData = {}})
    {
    }

    // Blocks until the read has finished, so tests can use the value directly.
    template <class T> T read(std::function<T(SqliteConnection&)> work)
    {
        return runToCompletion(database.read<T>(std::move(work)));
    }
    // For queries that give one integer, such as COUNT(*). The result is dereferenced unchecked,
    // and std::get throws if the value has another type.
    qint64 scalar(const QString& sql)
    {
        return read<qint64>(
            [sql](SqliteConnection& connection) { return std::get<qint64>(*connection.queryScalar(sql)); });
    }
    QStringList entities() { return restoredEntities(database); }
    std::optional<SyncState> syncState(const QString& accountId)
    {
        SyncStateRepository states(database, SystemClock::shared());
        return runToCompletion(states.getByAccountId(accountId));
    }

    TemporaryStorageRoot parent;
    AppStorageLayout layout;
    AppDatabase database;
    LocalRestoreResetMarkerStore markers;
    IdGenerator ids;
    AttachmentStorageService storage;
    LibraryOperationCoordinator operations;
    LocalDeletePurgeService purge;
    LocalLibraryOperationLockRepository locks;
    LocalLibraryDestructiveOperationGuard guard;
    // The whole local library wipe, refused while a restore/reset holds the library.
    LocalWholeDatabaseWipeService wipe;

private:
    // Static because it runs while the object is only partly built; it works from the layout it is
    // passed and touches no member.
    static QString makeRoot(const AppStorageLayout& layout)
    {
        QDir().mkpath(layout.appRootPath());
        return layout.databaseFilePath();
    }
};

// Answers with the same context every time, so the repair sees the device the test chose without a
// session lookup.
class FixedRestoreContextProvider final : public SyncPushContextProvider {
public:
    explicit FixedRestoreContextProvider(SyncPushContext context)
        : context_(std::move(context))
    {
    }
    QCoro::Task<std::optional<SyncPushContext>> getCurrentContext() override
    {
        co_return std::optional<SyncPushContext>(context_);
    }

private:
    SyncPushContext context_;
};

class RestoreResetLoopbackTest : public ::testing::Test {
protected:
    RestoreResetLoopbackTest()
    {
        first.emplace(accounts, SyncTestAccount::signUp(server, accounts, QStringLiteral("device-1")));
        accountId = SyncTestAccount::accountId(first->session());
        // Signing up has already made requests. They are dropped here so that the tests can
        // address the sync requests by index from 0.
        server.http().clearRequests();
    }

    void fillLibrary(DeviceLibrary& library) { fillLibraryWithEntities(library.database, kLibraryEntities); }

    // The marker a backup import leaves behind once the imported library is in place.
    RestoreResetMarker importedMarker(DeviceLibrary& library)
    {
        // The library must be filled before this is called, because the expected counts are read
        // from it. A marker made from an empty library would announce counts that don't match the
        // later upload.
        RestoreResetMarker marker{true, QStringLiteral("client-restore-1"),
                                  RestoreResetMarker::localReplacedBackendResetRequired};
        marker.expectedCounts =
            library.read<RestoreResetMarker::ExpectedCounts>(&LocalSyncRepairService::readLocalCanonicalCounts);
        marker.accountId = accountId;
        // A fingerprint of the right shape, the prefix and 64 characters, that is easy to
        // recognise in the body of the start request.
        marker.backupFingerprint = QStringLiteral("sha256:") + QString(64, QLatin1Char('a'));
        marker.backupCreatedAt = QStringLiteral("2026-12-01T10:00:00.000Z");
        return marker;
    }

    LocalRestoreResetService restoreService(DeviceLibrary& library)
    {
        return LocalRestoreResetService({.database = library.database,
                                         .ids = library.ids,
                                         .markers = library.markers,
                                         .restoreClient = restoreClient,
                                         .stateClient = stateClient,
                                         .clock = SystemClock::shared()});
    }

    SyncPushContext context(const QString& device = QStringLiteral("device-1")) const
    {
        return {accountId, device, QStringLiteral("Mac")};
    }

    // Method and path of each request since the last clearRequests, for example "GET
    // /api/sync/state".
    QStringList syncRequestLines() const
    {
        QStringList lines;
        for (const auto& request : server.http().requests()) {
            lines << QString::fromUtf8(request.method + ' ' + request.path());
        }
        return lines;
    }

    // Pulls the whole current generation into `library` as a second device would.
    void pullInto(DeviceLibrary& library, SignedInSyncDevice& device, const QString& deviceId,
                  const QString& generation)
    {
        SyncStateRepository states(library.database, SystemClock::shared());
        // The generation is put in place first, with the initial sync still pending, so the pull
        // that follows works on the generation the caller named and not on one it found by itself.
        runToCompletion(states.upsertSyncState(accountId, SyncBootstrapState::initialSyncPending, generation));
        HttpSyncPullTransport transport(http, server.pullUrl(), device, 10s);
        LocalSyncPullService pull(library.database, transport, library.purge, library.ids, SystemClock::shared());
        runToCompletion(pull.pullChanges(accountId, 200, deviceId, QStringLiteral("Other")));
    }

    LoopbackSyncServer server;
    QNetworkAccessManager http;
    HttpAuthApiClient accounts{http, SyncTestAccount::endpoints(server), 10s};
    std::optional<SignedInSyncDevice> first;
    QString accountId;
    HttpSyncStateBootstrapClient stateClient{http, server.stateUrl(), *first, 10s};
    HttpSyncRestoreResetClient restoreClient{http, server.restoreResetStartUrl(), *first, 20s};
};

TEST_F(RestoreResetLoopbackTest, AnImportedLibraryBecomesTheCloudLibraryThatASecondDevicePulls)
{
    DeviceLibrary library;
    fillLibrary(library);
    // The marker is what tells the service there is something to do, so it is written before the
    // run.
    runToCompletion(library.markers.write(importedMarker(library)));
    LocalRestoreResetService service = restoreService(library);

    const RestoreResetRunResult result = runToCompletion(service.runIfNeeded(context()));

    ASSERT_TRUE(result.performed);
    const QString generation = server.library(accountId)->active().id;
    EXPECT_EQ(result.syncGenerationId, generation);
    // Taken before the second device signs in and pulls, whose requests would otherwise be in the
    // list.
    const QStringList lines = syncRequestLines();
    // One state request, one start, three baseline chunks and one completion.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("GET /api/sync/state"));
    EXPECT_EQ(lines[1], QStringLiteral("POST /api/sync/restore-reset/start"));
    for (int i = 2; i < 5; ++i) {
        EXPECT_TRUE(lines[i].endsWith(QStringLiteral("/baseline"))) << lines[i].toStdString();
    }
    EXPECT_TRUE(lines[5].endsWith(QStringLiteral("/complete")));

    const auto& requests = server.http().requests();
    const Json start = Json::parse(requests[1].body.toStdString());
    std::vector<std::string> keys;
    // Json is the ordered variant, so the keys come out as they stood in the body and the
    // comparison below covers their order too.
    for (const auto& item : start.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"clientRestoreId", "deviceId", "expectedCounts", "backupFingerprint",
                                              "backupCreatedAt"}));
    EXPECT_EQ(start["clientRestoreId"], "client-restore-1");
    EXPECT_EQ(start["backupFingerprint"], "sha256:" + std::string(64, 'a'));
    std::vector<std::size_t> chunks;
    for (int i = 2; i < 5; ++i) {
        chunks.push_back(Json::parse(requests[i].body.toStdString())["mutations"].size());
    }
    // 100 + 100 + 50 makes up the 250 entities, so nothing was left out or sent twice within the
    // run.
    EXPECT_EQ(chunks, (std::vector<std::size_t>{100, 100, 50}));

    // Looks at the file itself as well as at the store's answer, since a store could report no
    // marker while the file is still there.
    EXPECT_FALSE(QFile::exists(library.layout.restoreResetMarkerFilePath()));
    EXPECT_FALSE(runToCompletion(library.markers.read()).has_value());
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM local_library_operation_locks")), 0);
    const std::optional<SyncState> state = library.syncState(accountId);
    ASSERT_TRUE(state.has_value());
    // The device that uploaded needs no initial sync afterwards: it already holds the generation
    // it has just created.
    EXPECT_EQ(state->bootstrapState, SyncBootstrapState::ready);
    EXPECT_EQ(state->syncGenerationId, generation);

    SignedInSyncDevice second(accounts, SyncTestAccount::signIn(accounts, QStringLiteral("device-2")));
    DeviceLibrary secondLibrary;
    pullInto(secondLibrary, second, QStringLiteral("device-2"), generation);
    // The full circle: what the second device pulled equals what the first one had imported.
    EXPECT_EQ(secondLibrary.entities(), library.entities());
}

// The parameter: how many baseline chunks the server took before one failed. The next run starts
// the same restore again and uploads the whole library afresh under new mutation ids.
class RestoreResetCutShortTest : public RestoreResetLoopbackTest, public ::testing::WithParamInterface<int> {};

TEST_P(RestoreResetCutShortTest, ARunCutShortKeepsTheLibraryLockedUntilTheNextRunCompletesIt)
{
    DeviceLibrary library;
    fillLibrary(library);
    runToCompletion(library.markers.write(importedMarker(library)));
    const int chunksTaken = GetParam();
    // Counts the baseline requests and, once the wanted number is reached, has the next one
    // answered with 503. With 0 the start request itself meets the condition, so the first chunk
    // fails. With 2 the start leaves the count at 0, the two chunks raise it to 2 and the third
    // fails. The fault can't be set up earlier because its path contains the restore id, which the
    // server hands out at the start.
    server.http().setObserver([this, chunksTaken, taken = 0](const LoopbackHttpServer::Request& request, int) mutable {
        const bool started = request.path().endsWith("/restore-reset/start");
        if (!started && !request.path().endsWith("/baseline")) {
            return;
        }
        if (!started) {
            ++taken;
        }
        if (taken == chunksTaken) {
            const QString restoreId = server.library(accountId)->restore()->restoreId;
            // The id is encoded because the path has to match the request as the client sends it.
            server.http().addFault({"POST",
                                    "/api/sync/restore-reset/" + QUrl::toPercentEncoding(restoreId) + "/baseline",
                                    LoopbackHttpServer::json(R"({"code":"backend_unavailable"})", 503)});
            server.http().setObserver({});
        }
    });
    LocalRestoreResetService service = restoreService(library);
    EXPECT_ANY_THROW(runToCompletion(service.runIfNeeded(context())));

    // The lock is held and the marker says why.
    const std::optional<RestoreResetMarker> marker = runToCompletion(library.markers.read());
    ASSERT_TRUE(marker.has_value());
    EXPECT_EQ(marker->phase, RestoreResetMarker::baselineUploading);
    // One lock row remains after the failure. It is what blocks the local edit tried next, and a
    // library edited halfway would no longer match the chunks already uploaded.
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM local_library_operation_locks")), 1);
    ProjectRepository projects(library.database, library.ids, SystemClock::shared());
    // A try block instead of EXPECT_THROW, because the message is checked as well. FAIL ends the
    // test if the call goes through.
    try {
        runToCompletion(projects.createProject(QStringLiteral("During restore")));
        FAIL() << "a local edit went through during the restore";
    } catch (const LocalLibraryWriteBlockedException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("local library writes are blocked while restore_reset is active."));
    }
    LocalWholeDatabaseWipeService& wipe = library.wipe;
    try {
        // The wipe is refused too, and its message names the phase in the marker's own spelling.
        runToCompletion(wipe.wipe(true));
        FAIL() << "the library was wiped during the restore";
    } catch (const QuilloryError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Whole local library wipe is blocked while restore/reset phase "
                                                  "BASELINE_UPLOADING is active."));
    }

    // The same service is simply run again with nothing reset in between: the marker left on disk
    // is enough for it to carry on.
    const RestoreResetRunResult result = runToCompletion(service.runIfNeeded(context()));
    EXPECT_TRUE(result.performed);
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM local_library_operation_locks")), 0);
    // The server ends up with 250 entities and not more. In the case with 2 chunks taken, 200 had
    // arrived before the failure and all 250 are sent again, yet each entity counts once.
    EXPECT_EQ(server.library(accountId)->active().entities.size(), static_cast<std::size_t>(kLibraryEntities));
}

// 250 entities make three chunks, so these values let the first, the second and the third fail in
// turn. Changing kLibraryEntities may call for other values.
INSTANTIATE_TEST_SUITE_P(RestoreReset, RestoreResetCutShortTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, for example AfterChunks2.
                             return "AfterChunks" + std::to_string(info.param);
                         });

TEST_F(RestoreResetLoopbackTest, ReplacingTheLocalLibraryFromTheCloudKeepsASafetyBackupAndTheBinding)
{
    // The cloud holds the library of another device.
    DeviceLibrary cloudSource;
    fillLibrary(cloudSource);
    // The cloud library is produced by a complete restore run from another device, so the server
    // holds a generation built the usual way.
    runToCompletion(cloudSource.markers.write(importedMarker(cloudSource)));
    LocalRestoreResetService source = restoreService(cloudSource);
    runToCompletion(source.runIfNeeded(context()));

    // This device is bound to the account but holds something else, on an old generation.
    DeviceLibrary library;
    ProjectRepository projects(library.database, library.ids, SystemClock::shared());
    // This project exists nowhere else. It must be gone at the end, which shows that the library
    // was replaced and not merged.
    runToCompletion(projects.createProject(QStringLiteral("Only here")));
    LibrarySyncBindingRepository bindings(library.database);
    runToCompletion(
        bindings.upsertBinding(accountId, QStringLiteral("Me"), 1, QStringLiteral("me@example.com"), std::nullopt));
    SyncStateRepository states(library.database, SystemClock::shared());
    // "gen-old" is not a generation of the server, so the state has to move to the active one for
    // the last check to hold.
    runToCompletion(states.upsertSyncState(accountId, SyncBootstrapState::ready, QStringLiteral("gen-old")));

    AppDataBackupExporter exporter(library.database, library.layout, SystemClock::shared());
    AppDataSafetyBackupService safetyBackups(exporter);
    LocalWholeDatabaseWipeService& wipe = library.wipe;
    SignedInSyncDevice device(accounts, SyncTestAccount::signIn(accounts, QStringLiteral("device-3")));
    HttpSyncPullTransport pullTransport(http, server.pullUrl(), device, 10s);
    LocalSyncPullService pull(library.database, pullTransport, library.purge, library.ids, SystemClock::shared());
    AppLogger logger;
    // The reload gets its steps as callbacks: the wipe, the binding and the pull are the real
    // services of this library. The lambdas capture those locals by reference, so they have to
    // stay alive until the repair has run.
    StaleSyncGenerationReloadService reload({
        .safetyBackups = safetyBackups,
        .syncStates = states,
        .wipeLibraryKeepingSession = [&wipe](LibraryOperationContext operation) { return wipe.wipe(true, operation); },
        .ensureBoundToCurrentSession = [&bindings, this]() -> QCoro::Task<> {
            QCoro::Task<> binding = bindings.upsertBinding(accountId, QStringLiteral("Me"), 2,
                                                           QStringLiteral("me@example.com"), std::nullopt);
            co_await std::move(binding);
        },
        .pullAllChanges = [&pull](SyncPushContext context, qint64 pageLimit) -> QCoro::Task<> {
            QCoro::Task<LocalSyncPullResult> pass =
                pull.pullChanges(context.accountId, pageLimit, context.deviceId, context.deviceDisplayName);
            co_await std::move(pass);
        },
        .logger = logger,
    });
    // The context names device-3, the device whose session the pull transport and the state client
    // use.
    FixedRestoreContextProvider contexts(context(QStringLiteral("device-3")));
    HttpSyncStateBootstrapClient deviceState(http, server.stateUrl(), device, 10s);
    // restoreReset is null because this test goes the other way: the repair takes the cloud's
    // library and uploads nothing of its own, so the reload is the part it needs.
    LocalSyncRepairService repair({.database = library.database,
                                   .markers = library.markers,
                                   .contexts = contexts,
                                   .ids = library.ids,
                                   .restoreReset = nullptr,
                                   .stateClient = &deviceState,
                                   .reload = &reload});

    // Run as the sync run does: from inside the library operation queue.
    runToCompletion(library.operations.enqueue(
        [&repair](LibraryOperationContext operation) { return repair.replaceLocalLibraryFromCloud(operation); }));

    // The safety backup is looked for on disk. Exactly one archive is expected for one
    // replacement.
    const QStringList backups =
        QDir(library.layout.safetyBackupsDirectoryPath()).entryList({QStringLiteral("*.zip")}, QDir::Files);
    EXPECT_EQ(backups.size(), 1);
    // Equality with the source covers both directions: all cloud entities arrived and the local
    // project is gone.
    EXPECT_EQ(library.entities(), cloudSource.entities());
    const std::optional<LibrarySyncBinding> binding = runToCompletion(bindings.readBinding());
    // The wipe removes the library's content, yet the device must still be bound to the same
    // account afterwards.
    ASSERT_TRUE(binding.has_value());
    EXPECT_EQ(binding->accountId, accountId);
    EXPECT_EQ(library.syncState(accountId)->syncGenerationId, server.library(accountId)->active().id);
}

} // namespace
} // namespace quillory::testing
