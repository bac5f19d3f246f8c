#include "infrastructure/storage/process_lock_file.h"

#include "infrastructure/storage/storage_log.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quillory {
namespace {

// An exclusive flock on the folder of a lock file while a lock is taken or tested in it.
class FolderGate {
public:
    explicit FolderGate(const QString& folderPath)
        : descriptor_(::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (descriptor_ < 0) {
            return;
        }
        int result = 0;
        do {
            result = ::flock(descriptor_, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        held_ = result == 0;
    }

    ~FolderGate()
    {
        if (descriptor_ >= 0) {
            ::close(descriptor_); // lets go of the flock
        }
    }

    FolderGate(const FolderGate&) = delete;
    FolderGate& operator=(const FolderGate&) = delete;

    bool isHeld() const { return held_; }

private:
    int descriptor_;
    bool held_ = false;
};

bool namesAHolder(const QLockFile& lock)
{
    qint64 pid = 0;
    QString hostName;
    QString application;
    return lock.getLockInfo(&pid, &hostName, &application);
}

// Removes the lock file of `lock` when it names nobody and nobody holds its native lock, holding
// that native lock itself while it does, as QLockFile removes a stale lock. Only under the gate:
// answers whether the way is free.
bool removeIfAbandoned(const QLockFile& lock)
{
    const QByteArray path = QFile::encodeName(lock.fileName());
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) {
        return errno == ENOENT; // its holder let go meanwhile
    }
    // A creator still writing its name holds the native lock; a name written meanwhile is
    // QLockFile's to judge.
    const bool abandoned = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && !namesAHolder(lock);
    const bool removed = abandoned && ::unlink(path.constData()) == 0;
    ::close(descriptor);
    if (removed) {
        LogDetails details = LogDetails::object();
        details["lockFilePath"] = lock.fileName().toStdString();
        StorageLog::warning(QStringLiteral("removed a lock file that its killed holder left empty"), details);
    }
    return removed;
}

} // namespace

bool ProcessLockFile::tryLock(QLockFile& lock)
{
    lock.setStaleLockTime(0);
    const FolderGate gate(QFileInfo(lock.fileName()).absolutePath());
    if (lock.tryLock(0)) {
        return true;
    }
    if (!gate.isHeld() || lock.error() != QLockFile::LockFailedError || namesAHolder(lock)) {
        return false;
    }
    return removeIfAbandoned(lock) && lock.tryLock(0);
}

} // namespace quillory
