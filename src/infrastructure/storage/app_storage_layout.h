#pragma once

#include "infrastructure/storage/library_artifact.h"

#include <QList>
#include <QString>

namespace quillory {

// The storage root and the places of the library inside it. Paths of files inside the root are
// written to the database as stored paths: relative, "/"-separated, without "." or ".." segments.
class AppStorageLayout {
public:
    explicit AppStorageLayout(QString appRootPath);

    static constexpr QLatin1String kDatabaseFileName{"data.sqlite"};
    static constexpr QLatin1String kAttachmentsDirectoryName{"attachments"};
    static constexpr QLatin1String kThumbnailsDirectoryName{"thumbnails"};
    static constexpr QLatin1String kMetadataFileName{"quillory.storage.json"};
    static constexpr QLatin1String kSafetyBackupsDirectoryName{"Quillory Safety Backups"};
    static constexpr QLatin1String kRestoreResetMarkerFileName{".quillory_restore_reset_marker.json"};
    // Entries of the running process rather than of the library: the single-instance lock and the
    // log folder. They are never backed up, and an import leaves the running program's in place.
    static constexpr QLatin1String kInstanceLockFileName{"instance.lock"};
    static constexpr QLatin1String kLogsDirectoryName{"logs"};
    static bool isProcessEntry(const QString& relativePath);

    const QString& appRootPath() const { return appRootPath_; }
    QString databaseFilePath() const;
    QString attachmentsDirectoryPath() const;
    QString thumbnailsDirectoryPath() const;
    QString metadataFilePath() const;
    QString safetyBackupsDirectoryPath() const;
    // The folder that holds the root; work folders and the restore/reset marker live there, so
    // that replacing the root leaves them alone.
    QString parentDirectoryPath() const;
    QString restoreResetMarkerFilePath() const;
    // The last segment of the normalised root (the root itself when it has none): the name of
    // the top folder of a backup archive.
    QString rootFolderName() const;

    // The library's entries in the order in which they are moved, copied and deleted: metadata,
    // database with its "-wal" and "-shm" files, attachments, thumbnails.
    static const QList<LibraryArtifact>& libraryArtifacts();
    QString artifactPath(const LibraryArtifact& artifact) const;

    // "\" becomes "/", the path is normalised and loses every leading "/"; "." and "/" give "".
    static QString normalizeStoragePath(const QString& path);
    QString toStoredRelativePath(const QString& absolutePath) const;
    // The absolute path of a stored path. An absolute argument comes back normalised and may lie
    // anywhere; a relative one that climbs out of the root throws ArgumentError.
    QString resolveStoragePath(const QString& storagePath) const;

    bool operator==(const AppStorageLayout&) const = default;

private:
    QString appRootPath_;
};

} // namespace quillory
