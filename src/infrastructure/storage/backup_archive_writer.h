#pragma once

#include "infrastructure/storage/backup_progress_callback.h"

#include <QString>
#include <QStringList>

namespace quillory {

// Writes the backup ZIP of a storage root: one top folder named after the root's last segment,
// under it every directory and regular file of the root in sorted recursive order (directories as
// entries of their own), and last the database snapshot as "<top>/data.sqlite". Files are
// streamed through DEFLATE with their modification time and mode; symbolic links and special files
// are neither followed nor stored. Left out at the root's top level: the live database with its
// "-wal" and "-shm" files, the safety-backup folder, whose archives would otherwise nest in
// every later backup, and the running process's own entries (its single-instance lock and its log
// folder), which belong to whichever program runs on the library, not to the library.
//
// Blocking; run it on a worker. Failures throw AppStorageException; the archive file is then
// incomplete and the caller deletes it.
class BackupArchiveWriter {
public:
    BackupArchiveWriter() = delete;

    static constexpr qint64 kChunkSize = 256 * 1024;

    // `skippedPaths` are absolute paths never archived (the archive itself when it is being
    // written inside the root).
    static void write(const QString& rootPath, const QString& archivePath, const QString& snapshotPath,
                      const QStringList& skippedPaths, const BackupProgressCallback& progress = {});
};

} // namespace quillory
