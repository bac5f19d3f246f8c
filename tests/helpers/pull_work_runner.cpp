// Runs one pull pass over a library the way the program does, for tests that kill it part-way.
// The feed is made up here, in pages of 200: <changes> changes whose odd commits create a task
// "task-<commit>" and whose even commits a prompt "prompt-<commit>" in the task before it.
//   pull_work_runner <root> <changes>
//     prints "requested <afterCommitId>" for every page asked for, then
//     "pulled <appliedCount> <skippedStaleCount> <lastAppliedCommitId>".
// Exit code 0 when the pass succeeded, 1 when it failed (the reason on standard error), 2 for
// wrong arguments.
#include "application/services/sync/library_operation_coordinator.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "application/services/sync/local_sync_pull_service.h"
#include "core/id_generator.h"
#include "core/utils/clock.h"
#include "core/utils/timer_factory.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/network/sync/sync_pull_transport.h"
#include "infrastructure/repositories/sync/sync_state_repository.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "infrastructure/storage/attachment_storage_service.h"
#include "work_runner_exit.h"

#include <QCoreApplication>
#include <QTextStream>

#include <qcoro/qcorotask.h>

namespace {

using Json = nlohmann::ordered_json;

// The seeded sync state and the pull pass both use this one id, so a second run on the same root
// finds the state that an earlier run stored.
const QString kAccount = QStringLiteral("account-1");

// Qt::endl flushes the stream, so a line has left the process before the work goes on, and a later
// kill cannot lose it.
void say(const QString& line)
{
    QTextStream out(stdout);
    out << line << Qt::endl;
}

// Builds the change from the commit number alone, so a repeated run is offered the same content
// for the same commit. Commit 1 gives "task-1" and commit 2 gives "prompt-2" inside "task-1", so a
// prompt's task comes earlier in the feed.
quillory::SyncPullChange madeUpChange(qint64 commitId)
{
    quillory::SyncPullChange change;
    change.commitId = commitId;
    change.rowVersion = 1;
    change.operation = QStringLiteral("create");
    // Differs from the "device-this" that pullOnce passes to the service, so the change counts as
    // another device's work.
    change.originClientDeviceId = QStringLiteral("device-other");
    const Json times{{"createdAt", commitId}, {"updatedAt", commitId}};
    change.snapshot = times;
    if (commitId % 2 == 1) {
        change.entityType = quillory::SyncEntityType::conversation;
        change.entityId = QStringLiteral("task-%1").arg(commitId);
        // update() merges these fields into the snapshot, which keeps the two times set above.
        change.snapshot.update(Json{{"title", "Task"}, {"status", "OPEN"}, {"pinned", false}, {"priority", 3}});
    } else {
        change.entityType = quillory::SyncEntityType::dialog;
        change.entityId = QStringLiteral("prompt-%1").arg(commitId);
        change.snapshot.update(Json{{"conversationId", QStringLiteral("task-%1").arg(commitId - 1).toStdString()},
                                    {"draftText", "words of the prompt"},
                                    {"status", "OPEN"},
                                    {"sortOrder", 1}});
    }
    // Dereferences the optional entity type, so each branch above has to set it first.
    change.rawEntityType = quillory::enumName(*change.entityType);
    return change;
}

// Keeps no position between calls: each page follows from the request and the total, so a new
// process can carry on from whichever commit it asks for.
class MadeUpFeed final : public quillory::SyncPullTransport {
public:
    explicit MadeUpFeed(qint64 changes)
        : changes_(changes)
    {
    }

    QCoro::Task<quillory::SyncPullResponse> pullChanges(quillory::SyncPullRequest request) override
    {
        say(QStringLiteral("requested %1").arg(request.afterCommitId));
        quillory::SyncPullResponse page;
        // With 450 changes and a limit of 200, a request after commit 200 yields 201 to 400. The
        // next one yields 401 to 450 and ends the feed.
        for (qint64 commit = request.afterCommitId + 1;
             commit <= changes_ && commit <= request.afterCommitId + request.limit; ++commit) {
            page.changes.push_back(madeUpChange(commit));
        }
        // An empty page hands back the requested position, so the cursor does not fall back to
        // zero.
        page.nextCommitId = page.changes.empty() ? request.afterCommitId : page.changes.back().commitId;
        page.hasMore = page.nextCommitId < changes_;
        co_return page;
    }

private:
    qint64 changes_;
};

// Takes the database and layout by reference, so both must outlive the task. The services are
// locals of the coroutine and live until the pass has ended.
QCoro::Task<void> pullOnce(quillory::AppDatabase& database, const quillory::AppStorageLayout& layout, qint64 changes)
{
    const quillory::Clock& clock = quillory::SystemClock::shared();
    quillory::SyncStateRepository syncState(database, clock);
    QCoro::Task<std::optional<quillory::SyncState>> readState = syncState.getByAccountId(kAccount);
    // Seeds only when the account has no state yet, so a run after a kill continues from what is
    // stored.
    if (!(co_await std::move(readState))) {
        QCoro::Task<> seed =
            syncState.upsertSyncState(kAccount, quillory::SyncBootstrapState::initialSyncPending, QStringLiteral("g1"));
        co_await std::move(seed);
    }
    quillory::IdGenerator ids;
    quillory::AttachmentStorageService storage(ids, layout);
    quillory::LibraryOperationCoordinator operations;
    quillory::LocalDeletePurgeService purge(database, storage, operations, clock, quillory::QtTimerFactory::shared());
    MadeUpFeed feed(changes);
    quillory::LocalSyncPullService service(database, feed, purge, ids, clock);
    QCoro::Task<quillory::LocalSyncPullResult> pass =
        service.pullChanges(kAccount, 200, QStringLiteral("device-this"), QStringLiteral("Runner"));
    const quillory::LocalSyncPullResult result = co_await std::move(pass);
    // Reached only when the pass did not throw, so this line marks a completed pull.
    say(QStringLiteral("pulled %1 %2 %3")
            .arg(result.appliedCount)
            .arg(result.skippedStaleCount)
            .arg(result.lastAppliedCommitId));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    bool numeric = false;
    // value(1) gives an empty string when the argument is missing, which fails to parse, so
    // reading it before the size check is harmless. Zero parses and makes an empty feed.
    const qint64 changes = arguments.value(1).toLongLong(&numeric);
    if (arguments.size() != 2 || !numeric) {
        QTextStream(stderr) << "usage: pull_work_runner <root> <changes>" << Qt::endl;
        return 2;
    }
    const quillory::AppStorageLayout layout(arguments[0]);
    quillory::AppDatabase database(layout.databaseFilePath(), quillory::SystemClock::shared());
    // waitFor runs the event loop until the task ends, so the application object must already
    // exist, and the layout and database stay alive throughout.
    return QCoro::waitFor(quillory::testing::runWorkThenClose(database, pullOnce(database, layout, changes)));
}
