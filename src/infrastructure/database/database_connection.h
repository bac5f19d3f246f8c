#pragma once

#include "infrastructure/database/committed_changes.h"
#include "infrastructure/database/database_connection_setup.h"
#include "infrastructure/database/database_job_awaiter.h"
#include "infrastructure/database/database_job_result.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/table_change_widener.h"
#include "infrastructure/database/worker_change_listeners.h"
#include "infrastructure/database/write_context.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class DatabaseWorker;

// What a run of writes came to: the values of the writes that committed, in the order they ran,
// and the failure of the write that stopped the run (null when every one committed).
template <class T> struct WriteRunOutcome {
    std::vector<T> values;
    std::exception_ptr failure;
};

// Where a library whose file went is written back: over whatever the path names now (the user
// chose to), or beside a file found there, which is someone's and kept.
enum class LibraryWriteBackPlace { replacingWhatIsThere, besideWhatIsThere };

// The main thread's handle on one SQLite file. Every statement goes to the connection's single
// worker thread, which owns the SQLite handle and serves jobs one at a time in the order they were
// issued; nothing here blocks the calling thread. Results, failures and change announcements come
// back through the application's event loop.
//
// The worker prepares and opens the file when the first job arrives (setup.prepare, then the open,
// then setup.onOpen). If any of these fails, that job and every later one fail with the same
// exception, rethrown on the main thread with its own type.
//
// After a write commits, the tables it declared (widened along setup.deletePropagation) are
// handed to the worker-side listeners and announced with tablesChanged(). A write that fails is
// rolled back and announces nothing.
//
// Use from the thread of the QCoreApplication only.
class DatabaseConnection : public QObject {
    Q_OBJECT

public:
    using WorkerJob = std::function<void(SqliteConnection&)>;
    using WriteJob = std::function<void(WriteContext&)>;
    // Called on the main thread with the job's failure, or null when it succeeded.
    using JobCompletion = std::function<void(std::exception_ptr)>;

    // Creates the parent directory of `path` and starts the worker; the file is opened by the first job.
    DatabaseConnection(const QString& path, DatabaseConnectionSetup setup, QObject* parent = nullptr);
    // Lets the jobs already issued run (their awaiting coroutines still resume, on the event loop)
    // and stops the worker.
    ~DatabaseConnection() override;

    const QString& path() const { return path_; }
    bool isClosed() const { return closed_; }

    // Runs `work` on the worker; the awaiting coroutine resumes on the main thread.
    template <class T> QCoro::Task<T> read(std::function<T(SqliteConnection&)> work);

    // Runs `work` as one transaction on the worker (rolled back when it throws), then announces
    // the tables it declared through its WriteContext.
    template <class T> QCoro::Task<T> write(std::function<T(WriteContext&)> work);

    // Runs that stop together: once a write of one of them fails, the runs queued behind it write
    // nothing (their outcome's failure is a StateError).
    struct WriteRunChain {
        std::atomic<bool> broken = false;
    };

    // `count` writes in one job on the worker, in order, `work(context, index)` each in a
    // transaction of its own that is announced as write() announces it. The run stops at the first
    // write that throws, which is rolled back; the writes before it stay committed. For work made
    // of many small writes (a pulled page of changes): the main thread hands them over once and
    // hears back once, and the worker goes from one write to the next without waiting on it.
    // `chain` may be null. Throws only when the run cannot start (a closed connection).
    template <class T>
    QCoro::Task<WriteRunOutcome<T>> writeRun(std::size_t count, std::function<T(WriteContext&, std::size_t)> work,
                                             std::shared_ptr<WriteRunChain> chain = {});

    // Folds the write-ahead log into the main file and truncates it.
    QCoro::Task<> checkpoint();

    // Lets the jobs already issued finish, closes the handle on the worker and stops the thread.
    // Jobs issued afterwards fail with a StateError. Closing again does nothing more.
    QCoro::Task<> close();

    // The sentence of fileMoved() once the path no longer names the open file; none before.
    const std::optional<QString>& movedFileMessage() const { return movedFileMessage_; }
    // Whether the path no longer names the open file, asked of the worker behind the jobs already
    // issued (a move no job has met yet is noticed, and fileMoved() follows). False once closed,
    // or when the library never opened.
    QCoro::Task<bool> fileHasMoved();
    // After fileMoved(): writes the open library to its path again and closes the connection (jobs
    // issued afterwards fail); answers where the library is now. Everything committed before the
    // move was noticed is in it. With besideWhatIsThere, a file at the path now is left alone and
    // the library goes beside it under a name of its own. On a failure of the copy the connection
    // stays open and the path unchanged.
    QCoro::Task<QString> writeBack(LibraryWriteBackPlace place = LibraryWriteBackPlace::replacingWhatIsThere);

    // The callback forms under read() and write(), for callers that are not coroutines (watches).
    void enqueue(WorkerJob work, JobCompletion done);
    void enqueueWrite(WriteJob work, JobCompletion done);
    // The same from the worker thread, inside a job (a change listener): `work` queues behind the
    // jobs already waiting.
    void enqueueFromWorker(WorkerJob work, JobCompletion done);
    // The same, queued as a job of the main thread's would be (DatabaseWorker::postAfterDeliveries):
    // the running job's completion is not held for it.
    void enqueueAfterDeliveries(WorkerJob work, JobCompletion done);

    // Served on the worker right after each committed write, before the next job starts.
    WorkerChangeListeners& workerListeners() { return workerListeners_; }

    // How long the worker has spent so far on the work committed writes set off there (the
    // watches' runs); zero once closed.
    std::chrono::microseconds followUpTime() const;

    // While a hold is alive, committed writes are not announced one by one: the tables they
    // changed are collected and announced once, to the worker listeners and with tablesChanged(),
    // when the last hold goes. For work made of many small writes, such as a pulled page of
    // changes each applied in a transaction of its own: every watch then runs once per page
    // instead of once per write, and the lists on screen follow at that pace.
    class AnnouncementHold {
    public:
        ~AnnouncementHold();
        AnnouncementHold(const AnnouncementHold&) = delete;
        AnnouncementHold& operator=(const AnnouncementHold&) = delete;

    private:
        friend class DatabaseConnection;
        explicit AnnouncementHold(DatabaseConnection& connection);
        QPointer<DatabaseConnection> connection_;
    };
    [[nodiscard]] std::unique_ptr<AnnouncementHold> holdAnnouncements();

signals:
    // The tables a committed write changed, widened along the delete-propagation rules.
    void tablesChanged(const QSet<QString>& tables);
    // Once: the path no longer names the file the connection writes (another file was renamed over
    // it, or it was deleted). Every write fails from then on with a LibraryFileMovedError carrying
    // `message`; reads go on from the open file.
    void fileMoved(const QString& message);

private:
    // `place` is how the worker queues the job (DatabaseWorker::post or postAfterDeliveries).
    using WorkerPost = void (DatabaseWorker::*)(std::function<void()>);
    void post(DatabaseWorker* worker, WorkerPost place, WorkerJob work, JobCompletion done);
    // On the worker: `work` as one transaction, its changes held or handed to the worker
    // listeners; answers what to announce on the main thread.
    CommittedChanges commitOnWorker(const WriteJob& work, SqliteConnection& connection);
    // The untyped half of writeRun(): `write` makes the value of write `index`, `committed` keeps it
    // once its transaction has committed, `stopped` receives the failure that ends the run early.
    struct WriteRun {
        std::size_t count = 0;
        std::function<void(WriteContext&, std::size_t)> write;
        std::function<void()> committed;
        std::function<void(std::exception_ptr)> stopped;
        std::shared_ptr<WriteRunChain> chain;
    };
    void enqueueWriteRun(WriteRun run, JobCompletion done);
    // `done`, preceded on the main thread by tablesChanged() for what `changed` holds by then.
    JobCompletion announcingThen(std::shared_ptr<CommittedChanges> changed, JobCompletion done);
    void releaseAnnouncements();

    const QString path_;
    const TableChangeWidener widener_;
    WorkerChangeListeners workerListeners_;
    // Set on the main thread, read by listeners on the worker too.
    std::atomic<bool> closed_ = false;
    std::optional<QString> movedFileMessage_;
    // Holds alive (main thread), whether any is (read by write jobs on the worker) and what the
    // held writes changed (worker only).
    int announcementHolds_ = 0;
    std::atomic<bool> holdingAnnouncements_ = false;
    CommittedChanges heldChanges_;
    std::unique_ptr<DatabaseWorker> worker_;
    // The worker as its own jobs reach it: it outlives every job it runs, whereas worker_ is
    // released on the main thread while the last jobs may still be running.
    DatabaseWorker* jobWorker_ = nullptr;
};

// The awaiter is a named local and the branches for void are in DatabaseJobResult: GCC 12
// mishandles temporaries and `if constexpr` blocks around co_await.
template <class T> QCoro::Task<T> DatabaseConnection::read(std::function<T(SqliteConnection&)> work)
{
    auto result = std::make_shared<DatabaseJobResult<T>>();
    DatabaseJobAwaiter finished([this, result, work = std::move(work)](JobCompletion done) mutable {
        enqueue([result, work = std::move(work)](SqliteConnection& connection) { result->produce(work, connection); },
                std::move(done));
    });
    co_await finished;
    // `this` is not touched from here on: the connection may be gone by the time the job completes.
    co_return result->take();
}

template <class T> QCoro::Task<T> DatabaseConnection::write(std::function<T(WriteContext&)> work)
{
    auto result = std::make_shared<DatabaseJobResult<T>>();
    DatabaseJobAwaiter finished([this, result, work = std::move(work)](JobCompletion done) mutable {
        enqueueWrite([result, work = std::move(work)](WriteContext& context) { result->produce(work, context); },
                     std::move(done));
    });
    co_await finished;
    co_return result->take();
}

template <class T>
QCoro::Task<WriteRunOutcome<T>> DatabaseConnection::writeRun(std::size_t count,
                                                             std::function<T(WriteContext&, std::size_t)> work,
                                                             std::shared_ptr<WriteRunChain> chain)
{
    auto outcome = std::make_shared<WriteRunOutcome<T>>();
    // A write's value is kept only once its transaction has committed.
    auto uncommitted = std::make_shared<std::optional<T>>();
    outcome->values.reserve(count);
    WriteRun run{.count = count,
                 .write = [uncommitted, work = std::move(work)](
                              WriteContext& context, std::size_t index) { uncommitted->emplace(work(context, index)); },
                 .committed =
                     [outcome, uncommitted] {
                         outcome->values.push_back(std::move(**uncommitted));
                         uncommitted->reset();
                     },
                 .stopped = [outcome](std::exception_ptr failure) { outcome->failure = std::move(failure); },
                 .chain = std::move(chain)};
    DatabaseJobAwaiter finished(
        [this, run = std::move(run)](JobCompletion done) mutable { enqueueWriteRun(std::move(run), std::move(done)); });
    co_await finished;
    co_return std::move(*outcome);
}

} // namespace quillory
