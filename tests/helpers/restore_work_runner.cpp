// Carries the library's restore/reset marker to a sync server the way the program does, for tests
// that kill it part-way.
//   restore_work_runner <root> <stateUrl> <restoreStartUrl> <accessToken> <accountId> <deviceId>
//     prints "started" before the first request, then "performed <syncGenerationId>" or
//     "not performed".
// Exit code 0 when the run succeeded, 1 when it failed (the reason on standard error), 2 for
// wrong arguments.
#include "application/services/sync/local_restore_reset_marker_store.h"
#include "application/services/sync/local_restore_reset_service.h"
#include "core/id_generator.h"
#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/network/sync/http_sync_restore_reset_client.h"
#include "infrastructure/network/sync/http_sync_state_bootstrap_client.h"
#include "infrastructure/network/sync/sync_access_token_provider.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "work_runner_exit.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTextStream>
#include <QUrl>

#include <qcoro/qcorotask.h>

namespace {

using namespace std::chrono_literals;

void say(const QString& line)
{
    QTextStream out(stdout);
    out << line << Qt::endl;
}

// The token the test signed in with; the run is short enough never to need another.
class FixedToken final : public quillory::SyncAccessTokenProvider {
public:
    explicit FixedToken(QString token)
        : token_(std::move(token))
    {
    }
    QCoro::Task<std::optional<QString>> getAccessToken() override
    {
        std::optional<QString> token = token_;
        co_return token;
    }
    QCoro::Task<std::optional<QString>> refreshAccessToken() override { co_return std::nullopt; }

private:
    QString token_;
};

QCoro::Task<void> runRestore(quillory::LocalRestoreResetService& service, quillory::SyncPushContext context)
{
    say(QStringLiteral("started"));
    QCoro::Task<quillory::RestoreResetRunResult> run = service.runIfNeeded(std::move(context));
    const quillory::RestoreResetRunResult result = co_await std::move(run);
    say(result.performed ? QStringLiteral("performed ") + result.syncGenerationId.value_or(QString())
                         : QStringLiteral("not performed"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 6) {
        QTextStream(stderr) << "usage: restore_work_runner <root> <stateUrl> <restoreStartUrl> <accessToken> "
                               "<accountId> <deviceId>"
                            << Qt::endl;
        return 2;
    }
    const quillory::AppStorageLayout layout(arguments[0]);
    quillory::AppDatabase database(layout.databaseFilePath(), quillory::SystemClock::shared());
    quillory::LocalRestoreResetMarkerStore markers(layout);
    quillory::IdGenerator ids;
    QNetworkAccessManager http;
    FixedToken token(arguments[3]);
    quillory::HttpSyncStateBootstrapClient state(http, QUrl(arguments[1]), token, 10s);
    quillory::HttpSyncRestoreResetClient restore(http, QUrl(arguments[2]), token, 20s);
    quillory::LocalRestoreResetService service({.database = database,
                                                .ids = ids,
                                                .markers = markers,
                                                .restoreClient = restore,
                                                .stateClient = state,
                                                .clock = quillory::SystemClock::shared()});
    return QCoro::waitFor(quillory::testing::runWorkThenClose(
        database, runRestore(service, {arguments[4], arguments[5], QStringLiteral("Runner")})));
}
