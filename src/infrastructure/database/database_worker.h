#pragma once

#include "infrastructure/database/database_connection_setup.h"

#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace quillory {

class SqliteConnection;

// The one thread that owns the SQLite handle of a database file. Posted jobs run on it one at a
// time, in the order they were posted. The queue is the worker's own rather than a Qt event loop's:
// a job then costs no event of its own, a follow-up no wake-up of the thread that is already
// running it, and the thread takes its next job as soon as it is woken. Once the queue runs dry the
// thread stays awake a moment before it sleeps, for the job the main thread posts in answer.
//
// The file is prepared and opened by the first job that asks for the connection. When that fails,
// the failure is kept and handed to every job that asks afterwards, so nothing waits for an opening
// that will never succeed.
//
// Before every job the main thread queued it also asks SQLite whether the path still names the
// opened file (a follow-up runs right behind the job that asked, so it does not ask again). Once it
// does not (another file renamed over it, or the file deleted), writes are refused with a
// LibraryFileMovedError, the connection's own write-ahead log is taken from beside the path so
// that no later opening replays it onto another file, and `onFileMoved` hears of it once.
class DatabaseWorker {
public:
    using FileMovedCallback = std::function<void(const QString& message)>;

    DatabaseWorker(const QString& path, DatabaseConnectionSetup setup, FileMovedCallback onFileMoved = {});
    // Lets the jobs already posted run, closes the handle on the worker and stops the thread.
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;

    // Queues `job` without waiting. Jobs must not throw. A job queued from the worker itself, by
    // the job it is running (a watch's next run, queued by the write it follows), is a follow-up of
    // that job: see deliver().
    void post(std::function<void()> job);
    // Worker thread only, inside a job: queues `job` as a job of the main thread's rather than as
    // a follow-up, so the completions held so far and the running job's own reach the main thread
    // before it runs (a list's first rows are shown while the rest is read).
    void postAfterDeliveries(std::function<void()> job);

    // Worker thread only, inside a job: hands `completion` to the main thread's event loop. While
    // follow-ups are queued it is held, and the held completions are posted in the order given once
    // the last follow-up has run, or before the next job the main thread queued starts. A write
    // and the watch runs it caused then wake the main thread once instead of once each, and a
    // completion waits at most for the follow-ups queued ahead of the next job of the main thread.
    // Each stays an event of its own, so one that turns a nested event loop does not hold the others.
    void deliver(std::function<void()> completion);

    // Worker thread only. The open connection; throws the opening's failure, or a StateError once closed.
    SqliteConnection& connection();
    // Worker thread only. Closes the handle; later calls to connection() fail.
    void closeConnection();

    // Worker thread only. The failure every write meets once the path no longer names the opened
    // file; null while it does.
    std::exception_ptr movedFileFailure() const { return movedFailure_; }
    // Worker thread only. Once the file has moved: writes the open library to a new file beside the
    // path, closes the handle, and puts the new file in the path's place (with no log beside it);
    // with `replacing` false, a file at the path now is kept and the library goes beside it under
    // a name of its own. Answers where the library is now. Throws, the handle still open, when the
    // copy cannot be made.
    QString writeBackAndClose(bool replacing);

    const QString& path() const { return path_; }

    // Any thread: how long the worker has spent on follow-ups so far (the watches' runs that
    // writes set off).
    std::chrono::microseconds followUpTime() const { return std::chrono::microseconds(followUpMicros_.load()); }

    // Where a file lives on its device; none when nothing is at the path.
    struct FileIdentity {
        quint64 device = 0;
        quint64 inode = 0;
        friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
    };

private:
    struct QueuedJob {
        std::function<void()> run;
        bool followUp = false;
    };

    // The thread's body: takes the jobs one at a time until the last one (the destructor's) has run.
    void serve();
    QueuedJob takeNextJob();
    // Keeps the thread awake for a moment after its queue ran dry (see the definition).
    void awaitNextJobAwake() const;
    void open();
    void postHeldCompletions();
    void noticeMove();
    void removeOwnLogFiles();
    void removeLogsBesidePath() const;
    // Moves `copy` to the path when nothing is there, else beside it as "<name> (written back).<ext>"
    // (numbered when taken); answers where it went.
    QString placeBesideAnyFileAtPath(const QString& copy) const;
    // False when `to` exists; throws when the rename fails otherwise.
    static bool renameWithoutReplacing(const QString& from, const QString& to);

    const QString path_;
    const DatabaseConnectionSetup setup_;
    const FileMovedCallback onFileMoved_;
    std::unique_ptr<SqliteConnection> connection_;
    std::exception_ptr openFailure_;
    std::exception_ptr movedFailure_;
    // The connection's own log and index files beside the path, as found after the opening.
    std::optional<FileIdentity> ownLog_;
    std::optional<FileIdentity> ownIndex_;
    bool closed_ = false;
    // Worker thread only: follow-ups queued and not yet run, the completions held for them, whether
    // the job running is a follow-up, and whether the thread is to stop after it.
    int followUpsQueued_ = 0;
    std::vector<std::function<void()>> heldCompletions_;
    bool runningFollowUp_ = false;
    bool stopping_ = false;
    std::atomic<qint64> followUpMicros_ = 0;
    // The jobs not yet taken, guarded by queueMutex_; jobQueued_ wakes the thread waiting for one.
    // jobsQueued_ mirrors the queue's size for looking without the lock.
    std::mutex queueMutex_;
    std::condition_variable jobQueued_;
    std::deque<QueuedJob> queue_;
    std::atomic<std::size_t> jobsQueued_ = 0;
    std::unique_ptr<QThread> thread_;
};

} // namespace quillory
