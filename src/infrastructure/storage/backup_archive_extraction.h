#pragma once

#include "infrastructure/storage/backup_progress_callback.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace quillory {

// Reads a backup ZIP, which comes from outside the program, into a fresh folder. Every entry is
// examined before anything is written: symbolic links, absolute names, drive letters and names
// that climb out with ".." are refused, as are archives with no entries, with other than one top
// folder, without "<top>/data.sqlite", or with live "-wal"/"-shm" files beside it. Extraction then
// streams each entry and stops past a total size: the free space of the target's disk, and, when
// any entry is compressed, 20 times the archive's size but never less than 64 MiB (a ZIP bomb
// expands far beyond that, while a small library's mostly empty database pages may well shrink
// more than 20 times). Both the sizes the archive declares and the bytes actually produced count.
//
// Blocking. Refusals throw AppStorageException with a message for the user; an unreadable or
// corrupt archive throws FormatError; file-system failures AppStorageException.
class BackupArchiveExtraction {
public:
    BackupArchiveExtraction() = delete;

    static constexpr qint64 kMaximumExpansion = 20;
    static constexpr qint64 kExpansionAllowanceFloor = 64 * 1024 * 1024;

    // The free bytes of the disk that holds a folder; tests substitute a small figure.
    using FreeSpaceProbe = std::function<qint64(const QString& folder)>;
    static qint64 freeSpaceOf(const QString& folder);

    // Answers the top folder's name; its content is then under `extractedDirectory`/<top>.
    static QString extract(const QString& archivePath, const QString& extractedDirectory,
                           const BackupProgressCallback& progress = {},
                           const FreeSpaceProbe& freeSpace = &BackupArchiveExtraction::freeSpaceOf);
};

} // namespace quillory
