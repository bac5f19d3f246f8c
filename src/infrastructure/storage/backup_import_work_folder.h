#pragma once

#include "infrastructure/storage/app_storage_layout.h"

#include <QList>
#include <QString>

namespace quillory {

// The folder a backup import works in, beside the storage root (so that the root can be swapped
// by renames): ".quillory_restore_<local time>". It holds "extracted" (the archive's contents, the
// imported root among them until it is installed), during the swap "current" (the live root moved
// aside), the import's claim (WorkFolderClaim) and a note naming the root it belongs to, so that
// the start after a crash can tell how far the import came and whose it was.
class BackupImportWorkFolder {
public:
    static constexpr QLatin1String kNamePrefix{".quillory_restore_"};
    static constexpr QLatin1String kLibraryNoteName{"library"};

    explicit BackupImportWorkFolder(QString path);
    // The folder of an import started at `nowMs`.
    static BackupImportWorkFolder forImport(const AppStorageLayout& layout, qint64 nowMs);
    // The work folders beside the root, oldest first. The restore/reset marker's files share the
    // prefix but are files, and are never listed.
    static QList<BackupImportWorkFolder> existing(const AppStorageLayout& layout);

    const QString& path() const { return path_; }
    QString extractedPath() const;
    QString currentPath() const;

    // Whether the imported root is still in "extracted", that is, not installed.
    bool holdsImportedRoot() const;
    // Whether the folder was made for this root; a folder without the note (an earlier version's)
    // counts as the root's own.
    bool belongsTo(const AppStorageLayout& layout) const;
    // Blocking; throws AppStorageException.
    void recordOwner(const AppStorageLayout& layout) const;

private:
    QString path_;
};

} // namespace quillory
