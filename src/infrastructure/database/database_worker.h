#pragma once

#include "infrastructure/database/database_connection_setup.h"

#include <QThread>

#include <exception>
#include <functional>
#include <memory>

namespace quillory {

class SqliteConnection;

// The one thread that owns the SQLite handle of a database file. Posted jobs run on it one at a
// time, in the order they were posted; the thread's event queue is the job queue.
//
// The file is prepared and opened by the first job that asks for the connection. When that fails,
// the failure is kept and handed to every job that asks afterwards, so nothing waits for an opening
// that will never succeed.
class DatabaseWorker {
public:
    DatabaseWorker(const QString& path, DatabaseConnectionSetup setup);
    // Lets the jobs already posted run, closes the handle on the worker and stops the thread.
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;

    // Queues `job` without waiting. Jobs must not throw.
    void post(std::function<void()> job);

    // Worker thread only. The open connection; throws the opening's failure, or a StateError once closed.
    SqliteConnection& connection();
    // Worker thread only. Closes the handle; later calls to connection() fail.
    void closeConnection();

    const QString& path() const { return path_; }

private:
    void open();

    const QString path_;
    const DatabaseConnectionSetup setup_;
    std::unique_ptr<SqliteConnection> connection_;
    std::exception_ptr openFailure_;
    bool closed_ = false;
    QThread thread_;
    // Receiver of the posted jobs; it lives on thread_ so that they run there.
    std::unique_ptr<QObject> jobReceiver_;
};

} // namespace quillory
