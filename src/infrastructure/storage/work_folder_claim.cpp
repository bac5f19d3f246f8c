#include "infrastructure/storage/work_folder_claim.h"

#include "infrastructure/storage/atomic_file_writer.h"
#include "infrastructure/storage/posix_path.h"
#include "infrastructure/storage/process_lock_file.h"

#include <QFile>

namespace quillory {

std::unique_ptr<QLockFile> WorkFolderClaim::tryClaim(const QString& folderPath)
{
    // An operation may run for a long time: only a holder that is gone makes the lock stale.
    auto lock = std::make_unique<QLockFile>(PosixPath::join(folderPath, kLockFileName));
    if (!ProcessLockFile::tryLock(*lock)) {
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
