#include "infrastructure/storage/app_data_backup_exporter.h"

#include "core/utils/clock.h"
#include "core/utils/exception_text.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_error.h"
#include "infrastructure/storage/app_storage_exception.h"
#include "infrastructure/storage/backup_archive_writer.h"
#include "infrastructure/storage/backup_timestamp.h"
#include "infrastructure/storage/blocking_file_work.h"
#include "infrastructure/storage/library_artifact_transfer.h"
#include "infrastructure/storage/posix_path.h"
#include "infrastructure/storage/stale_backup_export_cleanup.h"
#include "infrastructure/storage/storage_log.h"
#include "infrastructure/storage/work_folder_claim.h"
#include "infrastructure/storage/write_failure_cause.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include <sqlite3.h>

namespace quillory {
namespace {

struct PreparedExport {
    QString destination;
    QString fileName;
    QString target;
    // The archive is written under this name beside its target and renamed once complete.
    QString partial;
    std::shared_ptr<QTemporaryDir> workFolder;
    // Held while the export runs, so that another start leaves the folder alone.
    std::shared_ptr<QLockFile> claim;
};

PreparedExport prepare(const QString& requested, const QString& rootPath, qint64 nowMs)
{
    const QString trimmed = requested.trimmed();
    if (trimmed.isEmpty()) {
        throw AppStorageException(QStringLiteral("Choose a destination folder for the backup archive."));
    }
    PreparedExport prepared;
    prepared.destination = PosixPath::normalize(QDir::cleanPath(trimmed));
    if (!QFileInfo(prepared.destination).isDir()) {
        throw AppStorageException(QStringLiteral("The selected backup destination is no longer available."));
    }
    if (!QFileInfo(rootPath).isDir()) {
        throw AppStorageException(QStringLiteral("The app directory is no longer available."));
    }
    prepared.fileName = BackupTimestamp::archiveFileName(nowMs);
    prepared.target = PosixPath::join(prepared.destination, prepared.fileName);
    if (LibraryArtifactTransfer::entryExists(prepared.target)) {
        throw AppStorageException(
            QStringLiteral("A backup archive named %1 already exists in the selected folder.").arg(prepared.fileName));
    }
    prepared.workFolder = std::make_shared<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quillory_backup_XXXXXX"));
    if (!prepared.workFolder->isValid()) {
        throw AppStorageException(
            QStringLiteral("Could not create a temporary folder: %1.").arg(prepared.workFolder->errorString()));
    }
    prepared.claim = WorkFolderClaim::tryClaim(prepared.workFolder->path());
    prepared.partial = LibraryArtifactTransfer::unusedSibling(
        PosixPath::join(prepared.destination, QLatin1Char('.') + prepared.fileName), QStringLiteral(".partial"));
    // A start after a crash removes the unfinished archive that this note names.
    WorkFolderClaim::writeNote(prepared.workFolder->path(), StaleBackupExportCleanup::kPartialArchiveNoteName,
                               prepared.partial);
    return prepared;
}

void writeAndPlace(const QString& rootPath, const PreparedExport& prepared, const QString& snapshotPath,
                   const BackupProgressCallback& progress)
{
    const QString& partial = prepared.partial;
    try {
        BackupArchiveWriter::write(rootPath, partial, snapshotPath, {partial}, progress);
        // Qt renames without replacing, so a backup of the same name made meanwhile is kept.
        if (!QFile::rename(partial, prepared.target)) {
            if (LibraryArtifactTransfer::entryExists(prepared.target)) {
                throw AppStorageException(
                    QStringLiteral("A backup archive named %1 already exists in the selected folder.")
                        .arg(prepared.fileName));
            }
            throw AppStorageException(QStringLiteral("Could not move the backup archive to %1.").arg(prepared.target));
        }
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
}

// SQLite names a failed write by its own words ("disk I/O error"), which tell the user neither
// where nor why: the folder it could not write and the system's reason are said instead. Other
// failures pass through as they are.
[[noreturn]] void failWritingInto(const QString& folder, const SqliteError& error)
{
    switch (error.resultCode()) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        break;
    default:
        throw error;
    }
    const QString native = QDir::toNativeSeparators(folder);
    QString cause = WriteFailureCause::describe(native, error.systemErrno());
    // A full disk's cause names the folder itself.
    if (cause.contains(native)) {
        cause[0] = cause[0].toUpper();
        throw AppStorageException(cause + QLatin1Char('.'));
    }
    throw AppStorageException(QStringLiteral("Quillory cannot write to the folder %1: %2.").arg(native, cause));
}

} // namespace

AppDataBackupExporter::AppDataBackupExporter(AppDatabase& database, AppStorageLayout layout, const Clock& clock)
    : database_(database)
    , layout_(std::move(layout))
    , clock_(clock)
{
}

QCoro::Task<AppDataBackupResult> AppDataBackupExporter::createBackupInDirectory(QString destinationDirectory,
                                                                                BackupProgressCallback progress)
{
    const QString rootPath = layout_.appRootPath();
    PreparedExport prepared;
    try {
        auto prepareWork = [destinationDirectory, rootPath, nowMs = clock_.nowMs()] {
            return prepare(destinationDirectory, rootPath, nowMs);
        };
        QCoro::Task<PreparedExport> preparing = runBlockingFileWork(std::move(prepareWork));
        prepared = co_await std::move(preparing);

        const QString snapshotPath = prepared.workFolder->filePath(QString(AppStorageLayout::kDatabaseFileName));
        QCoro::Task<> snapshot = createDatabaseSnapshot(snapshotPath);
        co_await std::move(snapshot);
        auto archiveWork = [rootPath, prepared, snapshotPath, progress = std::move(progress)] {
            writeAndPlace(rootPath, prepared, snapshotPath, progress);
        };
        QCoro::Task<> archiving = runBlockingFileWork(std::move(archiveWork));
        co_await std::move(archiving);
    } catch (...) {
        // Every failure the user is shown is also in the log: a refusal or a file-system failure,
        // whose message is meant for the user, as a warning; anything unforeseen as an error.
        const std::exception_ptr failure = std::current_exception();
        LogDetails details = LogDetails::object();
        details["destinationDirectoryPath"] =
            (prepared.destination.isEmpty() ? destinationDirectory.trimmed() : prepared.destination).toStdString();
        details["appRootPath"] = rootPath.toStdString();
        const QString message = QStringLiteral("failed to create local app backup archive");
        try {
            std::rethrow_exception(failure);
        } catch (const AppStorageException& error) {
            StorageLog::warning(message, details, error.message());
        } catch (...) {
            StorageLog::error(message, details, exceptionText(failure));
        }
        std::rethrow_exception(failure);
    }
    LogDetails details = LogDetails::object();
    details["archivePath"] = prepared.target.toStdString();
    details["appRootPath"] = rootPath.toStdString();
    StorageLog::info(QStringLiteral("created local app backup archive"), details);
    co_return AppDataBackupResult{prepared.target, prepared.fileName};
}

QCoro::Task<> AppDataBackupExporter::createDatabaseSnapshot(QString path)
{
    QFile::remove(path);
    try {
        // Folds the log into the library file, in the library's folder.
        QCoro::Task<> checkpoint = database_.checkpoint();
        co_await std::move(checkpoint);
    } catch (const SqliteError& error) {
        failWritingInto(layout_.appRootPath(), error);
    }
    try {
        // The path is bound, never spliced: a folder name with a quote cannot change the statement.
        QCoro::Task<> vacuum = database_.read<void>(
            [path](SqliteConnection& connection) { connection.execute(QStringLiteral("VACUUM INTO ?"), {path}); });
        co_await std::move(vacuum);
    } catch (const SqliteError& error) {
        failWritingInto(PosixPath::parent(path), error);
    }
}

} // namespace quillory
