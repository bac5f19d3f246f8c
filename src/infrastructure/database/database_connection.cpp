#include "infrastructure/database/database_connection.h"

#include "core/quillory_error.h"
#include "infrastructure/database/database_worker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <utility>

namespace quillory {
namespace {

// A job refused before it reached the worker. Completions go to the application object rather
// than to the connection, so that a coroutine awaiting a job still resumes when the connection was
// destroyed in the meantime.
void complete(DatabaseConnection::JobCompletion done, std::exception_ptr failure)
{
    if (!done) {
        return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [done = std::move(done), failure] { done(failure); }, Qt::QueuedConnection);
}

// The same from inside a job on the worker, which may hold it behind the job's follow-ups.
void completeFromJob(DatabaseWorker& worker, DatabaseConnection::JobCompletion done, std::exception_ptr failure)
{
    if (done) {
        worker.deliver([done = std::move(done), failure] { done(failure); });
    }
}

} // namespace

DatabaseConnection::DatabaseConnection(const QString& path, DatabaseConnectionSetup setup, QObject* parent)
    : QObject(parent)
    , path_(path)
    , widener_(setup.deletePropagation)
{
    if (QCoreApplication::instance() == nullptr) {
        throw StateError(QStringLiteral("The database needs a running application object."));
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // From the worker; the signal is delivered on the main thread, never after this object.
    auto onFileMoved = [this](const QString& message) {
        QMetaObject::invokeMethod(
            this,
            [this, message] {
                movedFileMessage_ = message;
                emit fileMoved(message);
            },
            Qt::QueuedConnection);
    };
    worker_ = std::make_unique<DatabaseWorker>(path, std::move(setup), std::move(onFileMoved));
    jobWorker_ = worker_.get();
}

DatabaseConnection::~DatabaseConnection()
{
    closed_ = true;
    worker_.reset();
}

void DatabaseConnection::enqueue(WorkerJob work, JobCompletion done)
{
    post(worker_.get(), &DatabaseWorker::post, std::move(work), std::move(done));
}

void DatabaseConnection::enqueueFromWorker(WorkerJob work, JobCompletion done)
{
    post(jobWorker_, &DatabaseWorker::post, std::move(work), std::move(done));
}

void DatabaseConnection::enqueueAfterDeliveries(WorkerJob work, JobCompletion done)
{
    post(jobWorker_, &DatabaseWorker::postAfterDeliveries, std::move(work), std::move(done));
}

void DatabaseConnection::post(DatabaseWorker* worker, WorkerPost place, WorkerJob work, JobCompletion done)
{
    // A closed connection may have released its worker already.
    if (closed_ || worker == nullptr) {
        complete(std::move(done), std::make_exception_ptr(StateError(QStringLiteral("The database is closed."))));
        return;
    }
    (worker->*place)([worker, work = std::move(work), done = std::move(done)]() mutable {
        std::exception_ptr failure;
        try {
            work(worker->connection());
        } catch (...) {
            failure = std::current_exception();
        }
        completeFromJob(*worker, std::move(done), failure);
    });
}

CommittedChanges DatabaseConnection::commitOnWorker(const WriteJob& work, SqliteConnection& connection)
{
    if (const std::exception_ptr moved = jobWorker_->movedFileFailure()) {
        std::rethrow_exception(moved);
    }
    WriteContext context(connection);
    connection.inTransaction([&] { work(context); });
    for (const std::function<void()>& step : context.afterCommitSteps()) {
        step();
    }
    CommittedChanges changed;
    if (context.owners()) {
        changed.ownedTables = widener_.widen(context.changes());
        if (!changed.ownedTables.isEmpty()) {
            changed.owners = *context.owners();
        }
    } else {
        changed.tables = widener_.widen(context.changes());
    }
    if (holdingAnnouncements_) {
        // Announced with the other held writes' changes once the hold goes.
        heldChanges_.unite(changed);
        return {};
    }
    if (!changed.isEmpty()) {
        workerListeners_.notify(changed);
    }
    return changed;
}

void DatabaseConnection::enqueueWrite(WriteJob work, JobCompletion done)
{
    auto changed = std::make_shared<CommittedChanges>();
    // The worker runs its jobs before this object finishes destruction, so `this` is alive there.
    enqueue([this, changed,
             work = std::move(work)](SqliteConnection& connection) { *changed = commitOnWorker(work, connection); },
            announcingThen(changed, std::move(done)));
}

void DatabaseConnection::enqueueWriteRun(WriteRun run, JobCompletion done)
{
    auto changed = std::make_shared<CommittedChanges>();
    enqueue(
        [this, changed, run = std::move(run)](SqliteConnection& connection) {
            for (std::size_t index = 0; index < run.count; ++index) {
                if (run.chain && run.chain->broken) {
                    run.stopped(std::make_exception_ptr(StateError(QStringLiteral("A write before this run failed."))));
                    return;
                }
                try {
                    changed->unite(
                        commitOnWorker([&](WriteContext& context) { run.write(context, index); }, connection));
                } catch (...) {
                    if (run.chain) {
                        run.chain->broken = true;
                    }
                    run.stopped(std::current_exception());
                    return;
                }
                run.committed();
            }
        },
        announcingThen(changed, std::move(done)));
}

DatabaseConnection::JobCompletion DatabaseConnection::announcingThen(std::shared_ptr<CommittedChanges> changed,
                                                                     JobCompletion done)
{
    // The announcement rides with the completion: one hand-over to the main thread per job (each
    // wakes it), and watchers still hear of the change before its writer resumes.
    return [self = QPointer<DatabaseConnection>(this), changed = std::move(changed),
            done = std::move(done)](std::exception_ptr failure) {
        if (self && !changed->isEmpty()) {
            emit self->tablesChanged(changed->allTables());
        }
        if (done) {
            done(failure);
        }
    };
}

DatabaseConnection::AnnouncementHold::AnnouncementHold(DatabaseConnection& connection)
    : connection_(&connection)
{
    if (connection.announcementHolds_++ == 0) {
        connection.holdingAnnouncements_ = true;
    }
}

DatabaseConnection::AnnouncementHold::~AnnouncementHold()
{
    if (connection_) {
        connection_->releaseAnnouncements();
    }
}

std::unique_ptr<DatabaseConnection::AnnouncementHold> DatabaseConnection::holdAnnouncements()
{
    return std::unique_ptr<AnnouncementHold>(new AnnouncementHold(*this));
}

void DatabaseConnection::releaseAnnouncements()
{
    if (--announcementHolds_ > 0) {
        return;
    }
    holdingAnnouncements_ = false;
    // Behind every write issued while the hold lasted, so each of them has added its tables.
    auto changed = std::make_shared<CommittedChanges>();
    enqueue(
        [this, changed](SqliteConnection&) {
            *changed = std::exchange(heldChanges_, {});
            if (!changed->isEmpty()) {
                workerListeners_.notify(*changed);
            }
        },
        [self = QPointer<DatabaseConnection>(this), changed](std::exception_ptr) {
            if (self && !changed->isEmpty()) {
                emit self->tablesChanged(changed->allTables());
            }
        });
}

std::chrono::microseconds DatabaseConnection::followUpTime() const
{
    return worker_ ? worker_->followUpTime() : std::chrono::microseconds(0);
}

QCoro::Task<> DatabaseConnection::checkpoint()
{
    return read<void>([](SqliteConnection& connection) {
        connection.executeScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
    });
}

QCoro::Task<> DatabaseConnection::close()
{
    if (!worker_) {
        co_return;
    }
    closed_ = true;
    QPointer<DatabaseConnection> self(this);
    DatabaseWorker* worker = worker_.get();
    DatabaseJobAwaiter closed([worker](JobCompletion done) {
        worker->post([worker, done = std::move(done)]() mutable {
            worker->closeConnection();
            completeFromJob(*worker, std::move(done), nullptr);
        });
    });
    co_await closed;
    // A second close() issued meanwhile may have stopped the worker already.
    if (self && self->worker_) {
        self->worker_.reset();
    }
}

QCoro::Task<bool> DatabaseConnection::fileHasMoved()
{
    if (closed_ || !worker_) {
        co_return false;
    }
    auto moved = std::make_shared<bool>(false);
    DatabaseWorker* worker = worker_.get();
    DatabaseJobAwaiter asked([worker, moved](JobCompletion done) {
        worker->post([worker, moved, done = std::move(done)]() mutable {
            try {
                // Asking for the connection is what notices a move no job has met yet.
                worker->connection();
                *moved = worker->movedFileFailure() != nullptr;
            } catch (...) {
                // A library that never opened, or one closed meanwhile, has nothing to lose.
            }
            completeFromJob(*worker, std::move(done), nullptr);
        });
    });
    co_await asked;
    co_return *moved;
}

QCoro::Task<QString> DatabaseConnection::writeBack(LibraryWriteBackPlace place)
{
    if (closed_ || !worker_) {
        throw StateError(QStringLiteral("The database is closed."));
    }
    QPointer<DatabaseConnection> self(this);
    DatabaseWorker* worker = worker_.get();
    auto placed = std::make_shared<QString>();
    DatabaseJobAwaiter written([worker, place, placed](JobCompletion done) {
        worker->post([worker, place, placed, done = std::move(done)]() mutable {
            std::exception_ptr failure;
            try {
                *placed = worker->writeBackAndClose(place == LibraryWriteBackPlace::replacingWhatIsThere);
            } catch (...) {
                failure = std::current_exception();
            }
            completeFromJob(*worker, std::move(done), failure);
        });
    });
    co_await written;
    if (self) {
        self->closed_ = true;
        self->worker_.reset();
    }
    co_return *placed;
}

} // namespace quillory
