/*
 * Derives the library's paths from one root path and converts between absolute paths and the
 * relative form that is stored. toStoredRelativePath and resolveStoragePath are the two
 * directions, and both rely on normalizeStoragePath for a common spelling. Apart from the root
 * path there is no state, and nothing here checks whether a file exists.
 */
#include "infrastructure/storage/app_storage_layout.h"

#include "core/quillory_error.h"
#include "infrastructure/storage/posix_path.h"

#include <QDir>

namespace quillory {

AppStorageLayout::AppStorageLayout(QString appRootPath)
    : appRootPath_(std::move(appRootPath))
{
}

QString AppStorageLayout::databaseFilePath() const
{
    return PosixPath::join(appRootPath_, kDatabaseFileName);
}

QString AppStorageLayout::attachmentsDirectoryPath() const
{
    return PosixPath::join(appRootPath_, kAttachmentsDirectoryName);
}

QString AppStorageLayout::thumbnailsDirectoryPath() const
{
    return PosixPath::join(appRootPath_, kThumbnailsDirectoryName);
}

QString AppStorageLayout::metadataFilePath() const
{
    return PosixPath::join(appRootPath_, kMetadataFileName);
}

QString AppStorageLayout::safetyBackupsDirectoryPath() const
{
    return PosixPath::join(appRootPath_, kSafetyBackupsDirectoryName);
}

// The slash in the prefix test keeps out a sibling whose name merely begins with the log folder's
// name. Normalising first lets backslashes and leading slashes match too.
bool AppStorageLayout::isProcessEntry(const QString& relativePath)
{
    const QString normalized = normalizeStoragePath(relativePath);
    return normalized == kInstanceLockFileName || normalized == kLogsDirectoryName ||
           normalized.startsWith(QString(kLogsDirectoryName) + QLatin1Char('/'));
}

QString AppStorageLayout::parentDirectoryPath() const
{
    return PosixPath::parent(appRootPath_);
}

// Lies beside the root folder rather than in it, so replacing the root's contents leaves the
// marker alone.
QString AppStorageLayout::restoreResetMarkerFilePath() const
{
    return PosixPath::join(parentDirectoryPath(), kRestoreResetMarkerFileName);
}

// For "/home/me/Library" this gives "Library". For "/" nothing follows the last slash, so the root
// itself is returned instead of an empty name.
QString AppStorageLayout::rootFolderName() const
{
    const QString root = PosixPath::normalize(appRootPath_);
    const QString name = root.mid(root.lastIndexOf(QLatin1Char('/')) + 1);
    return name.isEmpty() ? root : name;
}

// The -wal and -shm names are SQLite's write-ahead companions of the database file and belong with
// it when the library is handled as a set.
const QList<LibraryArtifact>& AppStorageLayout::libraryArtifacts()
{
    static const QList<LibraryArtifact> artifacts{
        {kMetadataFileName, false},
        {kDatabaseFileName, false},
        {QString(kDatabaseFileName) + QStringLiteral("-wal"), false},
        {QString(kDatabaseFileName) + QStringLiteral("-shm"), false},
        {kAttachmentsDirectoryName, true},
        {kThumbnailsDirectoryName, true},
    };
    return artifacts;
}

QString AppStorageLayout::artifactPath(const LibraryArtifact& artifact) const
{
    return PosixPath::join(appRootPath_, artifact.name);
}

// Turns "\photos\a.jpg" into "photos/a.jpg". An empty result stands for the root itself. A leading
// ".." is kept, so callers that need containment must test for it, as resolveStoragePath does.
QString AppStorageLayout::normalizeStoragePath(const QString& path)
{
    QString slashed = path;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString normalized = PosixPath::normalize(slashed);
    if (normalized == QLatin1String(".") || normalized == QLatin1String("/")) {
        return {};
    }
    while (normalized.startsWith(QLatin1Char('/'))) {
        normalized.remove(0, 1);
    }
    return normalized;
}

// A path outside the root comes out with a leading "..", which resolveStoragePath refuses later.
QString AppStorageLayout::toStoredRelativePath(const QString& absolutePath) const
{
    return normalizeStoragePath(QDir(appRootPath_).relativeFilePath(absolutePath));
}

QString AppStorageLayout::resolveStoragePath(const QString& storagePath) const
{
    // Tested on the raw text, because normalizeStoragePath strips leading slashes and would make
    // an absolute path look relative.
    if (storagePath.startsWith(QLatin1Char('/'))) {
        return PosixPath::normalize(storagePath);
    }
    const QString relative = normalizeStoragePath(storagePath);
    if (relative.isEmpty()) {
        return PosixPath::normalize(appRootPath_);
    }
    // Looks at the front only, as normalising has already folded inner steps: "a/../b" becomes "b"
    // and passes, "a/../../b" becomes "../b" and throws. A name such as "..a" is allowed.
    if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../"))) {
        throw ArgumentError(QStringLiteral("Storage paths must stay within the app directory."));
    }
    return PosixPath::normalize(PosixPath::join(appRootPath_, relative));
}

} // namespace quillory
