#pragma once

#include "domain/models/attachment_import_source.h"
#include "domain/models/stored_attachment_file.h"
#include "infrastructure/storage/app_storage_layout.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace quillory {

class IdGenerator;

enum class StoredFileDeletion { deleted, absent, refused };

// Keeps the managed copies of attachment files under the root's "attachments" directory.
//
// The tasks run their file work on the thread pool and resume on the caller's thread; the
// ...Blocking functions are the same work for code that already runs on a worker. Neither form
// touches `this` from the worker, so the service may go while a task is still running.
class AttachmentStorageService {
public:
    AttachmentStorageService(IdGenerator& idGenerator, AppStorageLayout layout);

    // Copies the source into a new managed file named after a fresh identifier and answers its
    // stored path, size and SHA-256. A source path wins over bytes; a source with neither throws
    // ArgumentError "Attachment source did not include data."; read and write failures throw
    // AppStorageException and leave no partial file behind.
    QCoro::Task<StoredAttachmentFile> importSource(AttachmentImportSource source);
    StoredAttachmentFile importSourceBlocking(const AttachmentImportSource& source);

    // The absolute path of a stored path (see AppStorageLayout::resolveStoragePath).
    QString resolvePath(const QString& storagePath) const;

    // Deletes the managed file behind `storagePath` and the shard directories it leaves empty;
    // "attachments" itself stays. A missing file is no error. Anything but a regular file below
    // "attachments" (absolute paths, symbolic links, the database) is left alone and logged;
    // a path that climbs out of the root throws ArgumentError; a failed deletion throws
    // AppStorageException.
    QCoro::Task<StoredFileDeletion> deleteStoredFile(QString storagePath);
    StoredFileDeletion deleteStoredFileBlocking(const QString& storagePath) const;

private:
    static StoredAttachmentFile store(const AppStorageLayout& layout, const QString& token,
                                      const AttachmentImportSource& source);
    static StoredFileDeletion deleteStored(const AppStorageLayout& layout, const QString& storagePath);
    static void cleanupEmptyManagedParents(const AppStorageLayout& layout, const QString& directory);

    IdGenerator& idGenerator_;
    AppStorageLayout layout_;
};

} // namespace quillory
