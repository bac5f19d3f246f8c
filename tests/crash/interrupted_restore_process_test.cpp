/*
 * Runs a restore in a child process against a sync server that lives in the test's own event loop,
 * kills it while the server withholds an answer, and lets a second run finish the job. The test
 * first prepares a filled library and a marker saying that the backend still has to be reset.
 * After the kill it reads lock and marker from disk, and after the second run it compares the
 * local library with the server's active generation. Since server and test share one thread, the
 * test has to keep processing events while a child works.
 */
#include "application/services/sync/local_restore_reset_marker_store.h"
#include "application/services/sync/local_sync_repair_service.h"
#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/network/account/http_auth_api_client.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "support/child_process.h"
#include "support/loopback_sync_server.h"
#include "support/run_to_completion.h"
#include "support/sized_test_library.h"
#include "support/sync_test_account.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;

// What the test reads from the library between and after the runs. The generation stays empty
// unless sync_state has a row whose bootstrap state is 'ready'.
struct RestoredLibraryCheck {
    QString integrity;
    qint64 locks = 0;
    std::optional<QString> readyGeneration;
};

RestoredLibraryCheck checkLibrary(const AppStorageLayout& layout)
{
    AppDatabase database(layout.databaseFilePath(), SystemClock::shared());
    const RestoredLibraryCheck check =
        testing::runToCompletion(database.read<RestoredLibraryCheck>([](SqliteConnection& connection) {
            RestoredLibraryCheck result;
            result.integrity = std::get<QString>(*connection.queryScalar(QStringLiteral("PRAGMA integrity_check")));
            result.locks = std::get<qint64>(
                *connection.queryScalar(QStringLiteral("SELECT COUNT(*) FROM local_library_operation_locks")));
            const std::optional<SqlValue> generation = connection.queryScalar(
                QStringLiteral("SELECT sync_generation_id FROM sync_state WHERE bootstrap_state = 'ready'"));
            if (generation) {
                result.readyGeneration = std::get<QString>(*generation);
            }
            return result;
        }));
    // Waits for the close, because the caller goes on to start another process on the same
    // library.
    testing::runToCompletion(database.close());
    return check;
}

// Serves the child's requests until `done` says so or the child ends; false on time-out.
template <typename Done> bool serveUntil(ChildProcess& child, Done done)
{
    const QDeadlineTimer deadline(ChildProcess::kWaitMilliseconds);
    // The end of the child also counts as success, so a caller that needs the condition itself has
    // to check it afterwards, as the test does with `held`.
    while (!done() && child.isRunning()) {
        if (deadline.hasExpired()) {
            return false;
        }
        // The server answers from this event loop. A plain blocking wait here would leave the
        // child's requests unanswered until the time-out. Each round lasts at most about 20 ms, so
        // the condition and the deadline are looked at often.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A restore/reset killed while the server holds its first baseline chunk leaves the library
// locked with the marker that explains it, and the next start carries the restore through.
TEST(InterruptedRestoreProcessTest, AKilledRestoreIsCarriedThroughByTheNextStart)
{
    testing::LoopbackSyncServer server;
    QNetworkAccessManager http;
    HttpAuthApiClient accounts(http, testing::SyncTestAccount::endpoints(server), 10s);
    const AuthSessionPayload session = testing::SyncTestAccount::signUp(server, accounts, QStringLiteral("device-1"));
    const QString accountId = testing::SyncTestAccount::accountId(session);

    QTemporaryDir sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const AppStorageLayout layout(sandbox.filePath(QStringLiteral("library/Quillory")));
    ASSERT_TRUE(QDir().mkpath(layout.appRootPath()));
    {
        AppDatabase database(layout.databaseFilePath(), SystemClock::shared());
        testing::fillLibraryWithEntities(database, 250);
        // The starting state is a library already replaced locally whose backend reset is still
        // due. The expected counts are read from the filled database rather than written by hand,
        // so they match its 250 entities.
        RestoreResetMarker marker{true, QStringLiteral("client-restore-1"),
                                  RestoreResetMarker::localReplacedBackendResetRequired};
        marker.expectedCounts = testing::runToCompletion(
            database.read<RestoreResetMarker::ExpectedCounts>(&LocalSyncRepairService::readLocalCanonicalCounts));
        marker.accountId = accountId;
        LocalRestoreResetMarkerStore markers(layout);
        testing::runToCompletion(markers.write(marker));
        testing::runToCompletion(database.close());
    }

    // The server takes the restore's start and then never answers its first baseline chunk.
    bool held = false;
    // The fault can't be set up beforehand, because its path contains the restore id, which exists
    // once the server has handled the start request. The observer therefore adds it at that
    // moment, before the child can ask for the baseline path. A baseline request reported with
    // status 0 is the one left hanging, and it sets `held`.
    server.http().setObserver([&](const testing::LoopbackHttpServer::Request& request, int status) {
        if (request.path().endsWith("/restore-reset/start")) {
            const QString restoreId = server.library(accountId)->restore()->restoreId;
            server.http().addFault({"POST",
                                    "/api/sync/restore-reset/" + QUrl::toPercentEncoding(restoreId) + "/baseline",
                                    {.hang = true}});
        } else if (request.path().endsWith("/baseline") && status == 0) {
            held = true;
        }
    });
    // Both runs get the same arguments, so the second one continues as the same account and device
    // on the same library.
    const QStringList arguments = {layout.appRootPath(),
                                   server.stateUrl().toString(),
                                   server.restoreResetStartUrl().toString(),
                                   session.accessToken,
                                   accountId,
                                   QStringLiteral("device-1")};
    const QProcessEnvironment environment = ChildProcess::sandboxEnvironment(sandbox.filePath(QStringLiteral("home")));
    {
        ChildProcess restore(QStringLiteral(QUILLORY_RESTORE_WORK_RUNNER), arguments, environment);
        ASSERT_TRUE(restore.waitForStarted());
        ASSERT_TRUE(serveUntil(restore, [&] { return held; }));
        // Tells a request that was really held from a child that ended early, for which serveUntil
        // also returns true.
        ASSERT_TRUE(held) << restore.standardError().toStdString();
        restore.killHard();
    }
    // Without this, a start request from the second run could add another hanging fault and stall
    // its upload too.
    server.http().setObserver({});

    const RestoredLibraryCheck killed = checkLibrary(layout);
    EXPECT_EQ(killed.integrity, QStringLiteral("ok"));
    // The lock is stored in the database, so it outlives the killed process.
    EXPECT_EQ(killed.locks, 1);
    const std::optional<RestoreResetMarker> marker =
        testing::runToCompletion(LocalRestoreResetMarkerStore(layout).read());
    ASSERT_TRUE(marker.has_value()) << "a locked library must have its marker";
    EXPECT_TRUE(marker->isRunnable());
    // The first run had moved the marker on from the phase the test wrote, and that progress was
    // on disk before the kill.
    EXPECT_EQ(marker->phase, RestoreResetMarker::baselineUploading);

    ChildProcess resumed(QStringLiteral(QUILLORY_RESTORE_WORK_RUNNER), arguments, environment);
    ASSERT_TRUE(resumed.waitForStarted());
    // The condition never holds, so this serves requests until the child exits, and false can only
    // mean a time-out.
    ASSERT_TRUE(serveUntil(resumed, [] { return false; }));
    ASSERT_TRUE(resumed.waitForExit());
    EXPECT_EQ(resumed.exitCode(), 0) << resumed.standardError().toStdString();
    const QString generation = server.library(accountId)->active().id;
    EXPECT_EQ(resumed.waitForLineStartingWith("performed "), QByteArray("performed ") + generation.toUtf8());

    const RestoredLibraryCheck finished = checkLibrary(layout);
    EXPECT_EQ(finished.locks, 0);
    // An empty optional doesn't equal a text, so this also fails if no generation became ready
    // locally.
    EXPECT_EQ(finished.readyGeneration, generation);
    EXPECT_FALSE(testing::runToCompletion(LocalRestoreResetMarkerStore(layout).read()).has_value());
    EXPECT_EQ(server.library(accountId)->active().entities.size(), 250u);
}

} // namespace
} // namespace quillory
