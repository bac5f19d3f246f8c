/*
 * Names and finds the folders that backup imports work in, and tells from their content how far an
 * import came. An object holds only a path and creates no folder; its answers are read from disk
 * at each call.
 */
#include "infrastructure/storage/backup_import_work_folder.h"

#include "infrastructure/storage/backup_timestamp.h"
#include "infrastructure/storage/posix_path.h"
#include "infrastructure/storage/work_folder_claim.h"

#include <QDir>

namespace quillory {

BackupImportWorkFolder::BackupImportWorkFolder(QString path)
    : path_(std::move(path))
{
}

BackupImportWorkFolder BackupImportWorkFolder::forImport(const AppStorageLayout& layout, qint64 nowMs)
{
    return BackupImportWorkFolder(
        PosixPath::join(layout.parentDirectoryPath(), kNamePrefix + BackupTimestamp::format(nowMs)));
}

QList<BackupImportWorkFolder> BackupImportWorkFolder::existing(const AppStorageLayout& layout)
{
    // The names begin with a dot, so the filter below must include hidden folders. Symbolic links
    // are left out.
    const QDir parent(layout.parentDirectoryPath());
    QList<BackupImportWorkFolder> folders;
    // The time in the name sorts as text.
    const QStringList names =
        parent.entryList({QString(kNamePrefix) + QLatin1Char('*')},
                         QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QString& name : names) {
        folders.append(BackupImportWorkFolder(PosixPath::join(layout.parentDirectoryPath(), name)));
    }
    return folders;
}

QString BackupImportWorkFolder::extractedPath() const
{
    return PosixPath::join(path_, QStringLiteral("extracted"));
}

QString BackupImportWorkFolder::currentPath() const
{
    return PosixPath::join(path_, QStringLiteral("current"));
}

// Any folder inside counts, whatever its name. A missing "extracted" lists as empty, so the answer
// is false before extraction as well as after the root was moved out.
bool BackupImportWorkFolder::holdsImportedRoot() const
{
    return !QDir(extractedPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
}

bool BackupImportWorkFolder::belongsTo(const AppStorageLayout& layout) const
{
    const std::optional<QString> owner = WorkFolderClaim::readNote(path_, kLibraryNoteName);
    return !owner || PosixPath::normalize(*owner) == PosixPath::normalize(layout.appRootPath());
}

// Until the note is written, belongsTo() answers true for any root.
void BackupImportWorkFolder::recordOwner(const AppStorageLayout& layout) const
{
    WorkFolderClaim::writeNote(path_, kLibraryNoteName, PosixPath::normalize(layout.appRootPath()));
}

} // namespace quillory
