#include "infrastructure/database/database_worker.h"

#include "core/quillory_error.h"
#include "infrastructure/database/library_file_moved_error.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/storage/app_storage_exception.h"
#include "infrastructure/storage/atomic_file_writer.h"
#include "infrastructure/storage/free_sibling_name.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace quillory {

namespace {

const QString kLogSuffix = QStringLiteral("-wal");
const QString kIndexSuffix = QStringLiteral("-shm");

// How long the thread stays awake for a next job once its queue has run dry. The main thread's
// answer to a completion (the next write of a pass, a coroutine's next step) comes within some
// tens of microseconds of being woken; falling asleep in between would add a wake-up of this
// thread to every such step, itself tens of microseconds on a virtual machine.
constexpr std::chrono::microseconds kAwakeAfterLastJob{200};

// With one processor, staying awake would only hold up the thread that is to post the next job.
const bool kStayingAwakePays = std::thread::hardware_concurrency() > 1;

std::optional<DatabaseWorker::FileIdentity> identityOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return std::nullopt;
    }
    return DatabaseWorker::FileIdentity{static_cast<quint64>(status.st_dev), static_cast<quint64>(status.st_ino)};
}

// Unlinks `path` only while it is still the file that was found there.
void removeIfStill(const QString& path, const std::optional<DatabaseWorker::FileIdentity>& identity)
{
    if (identity && identityOf(path) == identity) {
        QFile::remove(path);
    }
}

// The copy must be on the disk before it replaces anything.
void flushToDisk(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 || ::fsync(descriptor) != 0) {
        const int error = errno;
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        throw AppStorageException(
            QStringLiteral("Could not write the library to %1: %2")
                .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error))));
    }
    ::close(descriptor);
}

} // namespace

DatabaseWorker::DatabaseWorker(const QString& path, DatabaseConnectionSetup setup, FileMovedCallback onFileMoved)
    : path_(path)
    , setup_(std::move(setup))
    , onFileMoved_(std::move(onFileMoved))
    , thread_(QThread::create([this] { serve(); }))
{
    thread_->setObjectName(QStringLiteral("quillory-database"));
    thread_->start();
}

DatabaseWorker::~DatabaseWorker()
{
    // Stopping from inside a job, after everything posted earlier, lets the queued writes land;
    // stopping from here would drop them.
    post([this] {
        closeConnection();
        stopping_ = true;
    });
    thread_->wait();
}

void DatabaseWorker::post(std::function<void()> job)
{
    const bool followUp = QThread::currentThread() == thread_.get();
    if (followUp) {
        ++followUpsQueued_;
    }
    {
        const std::lock_guard lock(queueMutex_);
        queue_.push_back({std::move(job), followUp});
        jobsQueued_.store(queue_.size(), std::memory_order_release);
    }
    // The worker queueing its own follow-up is awake already.
    if (!followUp) {
        jobQueued_.notify_one();
    }
}

void DatabaseWorker::postAfterDeliveries(std::function<void()> job)
{
    Q_ASSERT(QThread::currentThread() == thread_.get());
    const std::lock_guard lock(queueMutex_);
    queue_.push_back({std::move(job), false});
    jobsQueued_.store(queue_.size(), std::memory_order_release);
}

void DatabaseWorker::awaitNextJobAwake() const
{
    if (!kStayingAwakePays) {
        return;
    }
    const auto until = std::chrono::steady_clock::now() + kAwakeAfterLastJob;
    while (jobsQueued_.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < until) {
        // Any other thread ready to run on this processor goes first.
        std::this_thread::yield();
    }
}

DatabaseWorker::QueuedJob DatabaseWorker::takeNextJob()
{
    awaitNextJobAwake();
    std::unique_lock lock(queueMutex_);
    jobQueued_.wait(lock, [this] { return !queue_.empty(); });
    QueuedJob next = std::move(queue_.front());
    queue_.pop_front();
    jobsQueued_.store(queue_.size(), std::memory_order_release);
    return next;
}

void DatabaseWorker::serve()
{
    while (!stopping_) {
        QueuedJob next = takeNextJob();
        runningFollowUp_ = next.followUp;
        if (!next.followUp) {
            // The main thread hears of everything before this job first, so a completion is never
            // held behind work the main thread queued after it.
            postHeldCompletions();
        }
        if (next.followUp) {
            const auto started = std::chrono::steady_clock::now();
            next.run();
            followUpMicros_ +=
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
                    .count();
        } else {
            next.run();
        }
        if (next.followUp && --followUpsQueued_ == 0) {
            postHeldCompletions();
        }
        // The job's own data goes only now, on the worker, once its news is on the way: freeing a
        // result it replaced then overlaps the main thread taking the new one.
    }
}

void DatabaseWorker::deliver(std::function<void()> completion)
{
    heldCompletions_.push_back(std::move(completion));
    if (followUpsQueued_ == 0) {
        postHeldCompletions();
    }
}

void DatabaseWorker::postHeldCompletions()
{
    // To the application object rather than to the connection, so that a coroutine awaiting a job
    // still resumes when the connection was destroyed in the meantime.
    for (std::function<void()>& completion : heldCompletions_) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(completion), Qt::QueuedConnection);
    }
    heldCompletions_.clear();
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
    if (!runningFollowUp_) {
        noticeMove();
    }
    return *connection_;
}

void DatabaseWorker::noticeMove()
{
    if (movedFailure_ || !connection_->fileHasMoved()) {
        return;
    }
    const LibraryFileMovedError failure = LibraryFileMovedError::forPath(path_, QFileInfo::exists(path_));
    movedFailure_ = std::make_exception_ptr(failure);
    // The handle keeps its own descriptors, so the open library stays readable and can still be
    // written back; what must go is the log's name beside the path, or the next opening (after a
    // kill as much as after a quit) would replay it onto whatever file the path names now.
    removeOwnLogFiles();
    if (onFileMoved_) {
        onFileMoved_(failure.message());
    }
}

void DatabaseWorker::removeOwnLogFiles()
{
    removeIfStill(path_ + kLogSuffix, ownLog_);
    removeIfStill(path_ + kIndexSuffix, ownIndex_);
}

QString DatabaseWorker::writeBackAndClose(bool replacing)
{
    SqliteConnection& connection = this->connection();
    if (!movedFailure_) {
        throw StateError(QStringLiteral("The library file is still in its place."));
    }
    const QFileInfo file(path_);
    const QString copy = file.absolutePath() + QStringLiteral("/.") + file.fileName() + QStringLiteral(".writeback");
    QFile::remove(copy);
    try {
        connection.execute(QStringLiteral("VACUUM INTO ?"), {copy});
        flushToDisk(copy);
    } catch (...) {
        QFile::remove(copy);
        throw;
    }
    connection.keepWriteAheadLogOnClose();
    closeConnection();
    if (!replacing) {
        const QString placed = placeBesideAnyFileAtPath(copy);
        if (placed != path_) {
            return placed;
        }
    } else {
        removeLogsBesidePath();
        if (::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path_).constData()) != 0) {
            throw AppStorageException(QStringLiteral("Could not put the library back at %1: %2. It is kept at %3.")
                                          .arg(QDir::toNativeSeparators(path_),
                                               QString::fromLocal8Bit(std::strerror(errno)),
                                               QDir::toNativeSeparators(copy)));
        }
    }
    AtomicFileWriter::syncDirectory(file.absolutePath());
    return path_;
}

void DatabaseWorker::removeLogsBesidePath() const
{
    // Whatever log is beside the path now belongs to the file being replaced (or to the old
    // handle's file); replayed onto the copy it would damage it.
    for (const QString& suffix : {kLogSuffix, kIndexSuffix, QStringLiteral("-journal")}) {
        QFile::remove(path_ + suffix);
    }
}

QString DatabaseWorker::placeBesideAnyFileAtPath(const QString& copy) const
{
    // A file at the path is someone's (another library put there meanwhile): never replaced, and
    // its logs are its own. Only an empty path is taken, its orphaned logs removed first.
    if (!QFileInfo::exists(path_)) {
        removeLogsBesidePath();
        if (renameWithoutReplacing(copy, path_)) {
            return path_;
        }
    }
    const QFileInfo file(path_);
    const QString stem = file.completeBaseName();
    const QString extension = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    const QString placed = FreeSiblingName::first(
        [&](int number) {
            const QString label =
                number == 1 ? QStringLiteral(" (written back)") : QStringLiteral(" (written back %1)").arg(number);
            return file.absolutePath() + QLatin1Char('/') + stem + label + extension;
        },
        [&](const QString& candidate) { return renameWithoutReplacing(copy, candidate); });
    AtomicFileWriter::syncDirectory(file.absolutePath());
    return placed;
}

bool DatabaseWorker::renameWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    // A file system without the flag: a check and a rename, which only a race could defeat.
    if (errno == EINVAL && !QFileInfo::exists(to) && ::rename(source.constData(), target.constData()) == 0) {
        return true;
    }
    throw AppStorageException(QStringLiteral("Could not put the library at %1: %2. It is kept at %3.")
                                  .arg(QDir::toNativeSeparators(to), QString::fromLocal8Bit(std::strerror(errno)),
                                       QDir::toNativeSeparators(from)));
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
        ownLog_ = identityOf(path_ + kLogSuffix);
        ownIndex_ = identityOf(path_ + kIndexSuffix);
    } catch (...) {
        // A file that failed its opening is left as it was, write-ahead log included.
        if (connection_) {
            connection_->keepWriteAheadLogOnClose();
        }
        connection_.reset();
        openFailure_ = std::current_exception();
        throw;
    }
}

void DatabaseWorker::closeConnection()
{
    // A move that no job saw yet: SQLite closes a moved file without folding its log in, and the
    // log left beside the path would be replayed onto whatever file is there at the next start.
    if (connection_) {
        noticeMove();
    }
    connection_.reset();
    closed_ = true;
}

} // namespace quillory
