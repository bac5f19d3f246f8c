#include "infrastructure/database/database_worker.h"

#include "core/quillory_error.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"

#include <QMetaObject>

namespace quillory {

DatabaseWorker::DatabaseWorker(const QString& path, DatabaseConnectionSetup setup)
    : path_(path)
    , setup_(std::move(setup))
    , jobReceiver_(std::make_unique<QObject>())
{
    thread_.setObjectName(QStringLiteral("quillory-database"));
    jobReceiver_->moveToThread(&thread_);
    thread_.start();
}

DatabaseWorker::~DatabaseWorker()
{
    // Quitting from inside a job, after everything posted earlier, lets the queued writes land;
    // quitting from here would drop them.
    post([this] {
        closeConnection();
        thread_.quit();
    });
    thread_.wait();
    // The thread has finished, so its receiver may be deleted from this one.
    jobReceiver_.reset();
}

void DatabaseWorker::post(std::function<void()> job)
{
    QMetaObject::invokeMethod(jobReceiver_.get(), std::move(job), Qt::QueuedConnection);
}

SqliteConnection& DatabaseWorker::connection()
{
    if (closed_) {
        throw StateError(QStringLiteral("The database is closed."));
    }
    if (openFailure_) {
        std::rethrow_exception(openFailure_);
    }
    if (!connection_) {
        open();
    }
    return *connection_;
}

void DatabaseWorker::open()
{
    try {
        if (setup_.prepare) {
            setup_.prepare(path_);
        }
        connection_ = std::make_unique<SqliteConnection>(path_);
        if (setup_.defensive) {
            connection_->enableDefensiveMode();
        }
        if (setup_.onOpen) {
            setup_.onOpen(*connection_);
        }
    } catch (...) {
        connection_.reset();
        openFailure_ = std::current_exception();
        throw;
    }
}

void DatabaseWorker::closeConnection()
{
    connection_.reset();
    closed_ = true;
}

} // namespace quillory
