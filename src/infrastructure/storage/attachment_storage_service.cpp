/*
 * Imports attachment files into the managed directory and deletes them again. The task functions
 * and their blocking twins meet in the static store and deleteStored, which work on a layout
 * passed to them and use no member state. An import builds a destination from a fresh identifier,
 * writes the file while hashing it and describes the result. A deletion asks AttachmentPathGuard
 * first, removes the file and then clears the directories it left empty.
 */
#include "infrastructure/storage/attachment_storage_service.h"

#include "core/id_generator.h"
#include "core/quillory_error.h"
#include "infrastructure/storage/app_storage_exception.h"
#include "infrastructure/storage/atomic_file_writer.h"
#include "infrastructure/storage/attachment_path_guard.h"
#include "infrastructure/storage/blocking_file_work.h"
#include "infrastructure/storage/managed_attachment_path.h"
#include "infrastructure/storage/posix_path.h"
#include "infrastructure/storage/storage_log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillory {

AttachmentStorageService::AttachmentStorageService(IdGenerator& idGenerator, AppStorageLayout layout)
    : idGenerator_(idGenerator)
    , layout_(std::move(layout))
{
}

QCoro::Task<StoredAttachmentFile> AttachmentStorageService::importSource(AttachmentImportSource source)
{
    // The identifier is drawn here so the generator is only ever used on the caller's thread.
    auto work = [layout = layout_, token = idGenerator_.newId(), source = std::move(source)] {
        return store(layout, token, source);
    };
    QCoro::Task<StoredAttachmentFile> task = runBlockingFileWork(std::move(work));
    co_return co_await std::move(task);
}

// The identifier is drawn on whichever thread calls this, a worker included, unlike in
// importSource.
StoredAttachmentFile AttachmentStorageService::importSourceBlocking(const AttachmentImportSource& source)
{
    return store(layout_, idGenerator_.newId(), source);
}

QString AttachmentStorageService::resolvePath(const QString& storagePath) const
{
    return layout_.resolveStoragePath(storagePath);
}

QCoro::Task<StoredFileDeletion> AttachmentStorageService::deleteStoredFile(QString storagePath)
{
    auto work = [layout = layout_, storagePath = std::move(storagePath)] { return deleteStored(layout, storagePath); };
    QCoro::Task<StoredFileDeletion> task = runBlockingFileWork(std::move(work));
    co_return co_await std::move(task);
}

StoredFileDeletion AttachmentStorageService::deleteStoredFileBlocking(const QString& storagePath) const
{
    return deleteStored(layout_, storagePath);
}

StoredAttachmentFile AttachmentStorageService::store(const AppStorageLayout& layout, const QString& token,
                                                     const AttachmentImportSource& source)
{
    // An empty source path counts as no path, so such a source is imported from its bytes when it
    // has them.
    const bool hasPath = source.sourcePath.has_value() && !source.sourcePath->isEmpty();
    // Checked before anything is created, so a source without data leaves no empty shard.
    if (!hasPath && !source.bytes.has_value()) {
        throw ArgumentError(QStringLiteral("Attachment source did not include data."));
    }
    const QString destination = layout.resolveStoragePath(ManagedAttachmentPath::build(token, source.fileName));

    // On a path import, size and hash come from the chunks as they are copied, not from a second
    // reading, so they describe what was stored even if the source changes afterwards.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 size = 0;
    if (hasPath) {
        size = AtomicFileWriter::copyFile(*source.sourcePath, destination, &hash);
    } else {
        hash.addData(*source.bytes);
        size = AtomicFileWriter::writeBytes(*source.bytes, destination);
    }
    // The file name stays as the source gave it, while the stored path is relative to the root and
    // so keeps its meaning when the whole root moves.
    return StoredAttachmentFile{
        source.fileName,
        layout.toStoredRelativePath(destination),
        size,
        QString::fromLatin1(hash.result().toHex()),
    };
}

StoredFileDeletion AttachmentStorageService::deleteStored(const AppStorageLayout& layout, const QString& storagePath)
{
    // A path that climbs out of the root throws from here, before anything is deleted.
    const AttachmentPathGuard::DeletionCheck check = AttachmentPathGuard(layout).checkDeletion(storagePath);
    switch (check.verdict) {
    case AttachmentPathGuard::Verdict::absent:
        return StoredFileDeletion::absent;
    case AttachmentPathGuard::Verdict::refused:
        StorageLog::warning(
            QStringLiteral("left a stored file alone"),
            LogDetails{{"storagePath", storagePath.toStdString()}, {"reason", check.reason.toStdString()}});
        return StoredFileDeletion::refused;
    case AttachmentPathGuard::Verdict::deletable:
        break;
    }
    QFile file(check.absolutePath);
    if (!file.remove()) {
        throw AppStorageException(
            QStringLiteral("Could not delete %1: %2.").arg(check.absolutePath, file.errorString()));
    }
    // Has to follow the removal: until the file is gone its directory is not empty and the walk
    // would end at once.
    cleanupEmptyManagedParents(layout, QFileInfo(check.absolutePath).absolutePath());
    return StoredFileDeletion::deleted;
}

// Walks upward from the deleted file's directory. After the last file in "attachments/ab/cd" goes,
// "cd" is removed, then "ab" if nothing else is in it, and the walk ends on reaching
// "attachments".
void AttachmentStorageService::cleanupEmptyManagedParents(const AppStorageLayout& layout, const QString& directory)
{
    const QString limit = PosixPath::normalize(layout.attachmentsDirectoryPath());
    QString current = PosixPath::normalize(directory);
    // Both paths are normalised so that the comparison with the limit works on equal spellings.
    // The isWithin test ends the walk at once for a directory that does not lie below the limit.
    while (current != limit && PosixPath::isWithin(limit, current)) {
        const QFileInfo entry(current);
        if (entry.isSymLink()) {
            return;
        }
        // A directory that is already gone is passed over and its parent still tried, since
        // another cleanup may have removed it first.
        if (entry.exists()) {
            // Hidden and System make dot files and broken links count as content; the default
            // filter could take a directory holding only those for an empty one.
            const QDir dir(current);
            // A failed removal means something arrived meanwhile (an import into the same shard).
            if (!dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System) ||
                !QDir().rmdir(current)) {
                return;
            }
        }
        current = PosixPath::parent(current);
    }
}

} // namespace quillory
