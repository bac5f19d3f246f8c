#include "infrastructure/storage/work_folder_claim.h"

#include "infrastructure/storage/atomic_file_writer.h"
#include "infrastructure/storage/posix_path.h"

#include <QFile>

namespace quillory {

std::unique_ptr<QLockFile> WorkFolderClaim::tryClaim(const QString& folderPath)
{
    auto lock = std::make_unique<QLockFile>(PosixPath::join(folderPath, kLockFileName));
    // An operation may run for a long time: only a holder that is gone makes the lock stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        return nullptr;
    }
    return lock;
}

void WorkFolderClaim::writeNote(const QString& folderPath, const QString& name, const QString& text)
{
    AtomicFileWriter::writeBytes(text.toUtf8(), PosixPath::join(folderPath, name));
}

std::optional<QString> WorkFolderClaim::readNote(const QString& folderPath, const QString& name)
{
    QFile file(PosixPath::join(folderPath, name));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace quillory
