#include "application/services/backup/app_data_backup_importer.h"

#include "application/services/account/current_account_source.h"
#include "application/services/sync/restore_reset_marker_store.h"
#include "core/id_generator.h"
#include "core/quillory_error.h"
#include "core/utils/clock.h"
#include "core/utils/exception_text.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/storage/app_data_import_exception.h"
#include "infrastructure/storage/backup_database_file_check.h"
#include "infrastructure/storage/backup_timestamp.h"
#include "infrastructure/storage/blocking_file_work.h"
#include "infrastructure/storage/file_sha256.h"
#include "infrastructure/storage/imported_library_preparation.h"
#include "infrastructure/storage/library_artifact_transfer.h"
#include "infrastructure/storage/posix_path.h"
#include "infrastructure/storage/storage_log.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <exception>
#include <memory>

namespace quillory {
namespace {

struct Fingerprint {
    QString digest;
    std::exception_ptr error;
};

// Which clean-up a failure needs; set in the order of the steps.
struct Progress {
    bool markerWritten = false;
    bool liveDatabaseClosed = false;
    bool rootMovedAside = false;
    bool importedRootInstalled = false;
};

struct WorkFolders {
    QString work;
    QString extracted;
    QString current;
};

WorkFolders workFoldersFor(const AppStorageLayout& layout, qint64 nowMs)
{
    const QString work = PosixPath::join(layout.parentDirectoryPath(),
                                         QStringLiteral(".quillory_restore_") + BackupTimestamp::format(nowMs));
    return {work, PosixPath::join(work, QStringLiteral("extracted")), PosixPath::join(work, QStringLiteral("current"))};
}

QString checkedArchivePath(const QString& requested, const QString& rootPath)
{
    const QString trimmed = requested.trimmed();
    if (trimmed.isEmpty()) {
        throw AppStorageException(QStringLiteral("Choose a backup ZIP file to import."));
    }
    const QString path = PosixPath::normalize(QDir::cleanPath(trimmed));
    if (!QFileInfo(path).isFile()) {
        throw AppStorageException(QStringLiteral("The selected backup ZIP file is no longer available."));
    }
    if (!QFileInfo(rootPath).isDir()) {
        throw AppStorageException(QStringLiteral("The current app directory is no longer available."));
    }
    return path;
}

// Extracts and checks the archive; answers the imported root, whose database is not opened yet.
QString extractAndCheck(const QString& archivePath, const WorkFolders& folders, const BackupProgressCallback& progress,
                        const BackupArchiveExtraction::FreeSpaceProbe& freeSpace)
{
    LibraryArtifactTransfer::deleteIfExists(folders.work);
    LibraryArtifactTransfer::makeDirectory(folders.extracted);
    const QString topFolder =
        freeSpace ? BackupArchiveExtraction::extract(archivePath, folders.extracted, progress, freeSpace)
                  : BackupArchiveExtraction::extract(archivePath, folders.extracted, progress);
    const QString importedRoot = PosixPath::join(folders.extracted, topFolder);
    if (!QFileInfo(importedRoot).isDir()) {
        throw AppStorageException(QStringLiteral("The selected backup ZIP is missing its app directory."));
    }
    const AppStorageLayout imported(importedRoot);
    if (!QFileInfo(imported.databaseFilePath()).isFile()) {
        throw AppStorageException(QStringLiteral("The selected backup ZIP is missing data.sqlite."));
    }
    BackupDatabaseFileCheck::check(imported.databaseFilePath());
    LibraryArtifactTransfer::makeDirectory(imported.attachmentsDirectoryPath());
    LibraryArtifactTransfer::makeDirectory(imported.thumbnailsDirectoryPath());
    return importedRoot;
}

// Opening converts, migrates and seeds the file like the live library; the file is still
// treated as untrusted while that runs.
QCoro::Task<> openAndMigrate(QString databasePath, const Clock& clock)
{
    AppDatabase::Options options;
    options.defensive = true;
    AppDatabase database(databasePath, clock, options);
    std::exception_ptr failure;
    try {
        QCoro::Task<> probe = database.read<void>(
            [](SqliteConnection& connection) { connection.executeScript(QStringLiteral("SELECT 1;")); });
        co_await std::move(probe);
        QCoro::Task<> checkpoint = database.checkpoint();
        co_await std::move(checkpoint);
    } catch (...) {
        failure = std::current_exception();
    }
    QCoro::Task<> closing = database.close();
    co_await std::move(closing);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Safety backups guard against the replacement that just happened: they move into the new root
// (beside any that came with the archive) instead of going with the previous library.
void carrySafetyBackupsOver(const AppStorageLayout& previous, const AppStorageLayout& installed)
{
    const QString from = previous.safetyBackupsDirectoryPath();
    if (!QFileInfo(from).isDir()) {
        return;
    }
    const QString to = installed.safetyBackupsDirectoryPath();
    if (!LibraryArtifactTransfer::entryExists(to)) {
        LibraryArtifactTransfer::renameEntry(from, to);
        return;
    }
    for (const QString& name : QDir(from).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = PosixPath::join(to, name);
        if (!LibraryArtifactTransfer::entryExists(target)) {
            LibraryArtifactTransfer::renameEntry(PosixPath::join(from, name), target);
        }
    }
}

void restoreRollbackRoot(const QString& rootPath, const QString& previousRoot,
                         const AppDataBackupImporter::RenameEntry& rename)
{
    try {
        LibraryArtifactTransfer::deleteIfExists(rootPath);
        if (LibraryArtifactTransfer::entryExists(previousRoot)) {
            rename(previousRoot, rootPath);
        }
    } catch (...) {
        LogDetails details = LogDetails::object();
        details["appRootPath"] = rootPath.toStdString();
        StorageLog::error(QStringLiteral("failed to restore local app data after backup import failure"), details,
                          exceptionText(std::current_exception()));
    }
}

// The failure the caller sees, by the rules of the import: messages meant for the user pass
// through, format errors name the archive as invalid, anything else is logged.
std::exception_ptr translated(std::exception_ptr failure, bool liveDatabaseClosed, const QString& archivePath,
                              const QString& rootPath)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AppDataImportException&) {
        return failure;
    } catch (const AppStorageException& error) {
        return liveDatabaseClosed ? std::make_exception_ptr(AppDataImportException(error.message())) : failure;
    } catch (const FormatError& error) {
        const AppStorageException invalid(QStringLiteral("The selected file is not a valid Quillory backup ZIP: ") +
                                          error.message());
        return liveDatabaseClosed ? std::make_exception_ptr(AppDataImportException(invalid.message()))
                                  : std::make_exception_ptr(invalid);
    } catch (...) {
        LogDetails details = LogDetails::object();
        details["archivePath"] = archivePath.toStdString();
        details["appRootPath"] = rootPath.toStdString();
        details["currentDatabaseWasClosed"] = liveDatabaseClosed;
        StorageLog::error(QStringLiteral("failed to import local app backup archive"), details, exceptionText(failure));
        return liveDatabaseClosed ? std::make_exception_ptr(AppDataImportException(exceptionText(failure))) : failure;
    }
}

template <typename Work> QCoro::Task<std::invoke_result_t<Work&>> onWorker(Work work)
{
    return runBlockingFileWork(std::move(work));
}

} // namespace

AppDataBackupImporter::AppDataBackupImporter(AppDatabase& liveDatabase, AppStorageLayout layout,
                                             RestoreResetMarkerStore& markers, const CurrentAccountSource& account,
                                             IdGenerator& idGenerator, const Clock& clock, Seams seams)
    : liveDatabase_(liveDatabase)
    , layout_(std::move(layout))
    , markers_(markers)
    , account_(account)
    , idGenerator_(idGenerator)
    , clock_(clock)
    , seams_(std::move(seams))
{
    if (!seams_.rename) {
        seams_.rename = &LibraryArtifactTransfer::renameEntry;
    }
}

QCoro::Task<AppDataImportResult> AppDataBackupImporter::importBackupArchive(QString archivePath,
                                                                            BackupProgressCallback progress)
{
    const QString rootPath = layout_.appRootPath();
    QCoro::Task<QString> checking =
        onWorker([archivePath, rootPath] { return checkedArchivePath(archivePath, rootPath); });
    const QString archive = co_await std::move(checking);
    const WorkFolders folders = workFoldersFor(layout_, clock_.nowMs());

    // The digest of a large archive is read beside the extraction rather than after it.
    QFuture<Fingerprint> fingerprint = QtConcurrent::run([archive] {
        try {
            return Fingerprint{FileSha256::hexDigest(archive), nullptr};
        } catch (...) {
            return Fingerprint{QString(), std::current_exception()};
        }
    });

    Progress done;
    std::exception_ptr failure;
    try {
        auto extractWork = [archive, folders, progress, freeSpace = seams_.freeSpace] {
            return extractAndCheck(archive, folders, progress, freeSpace);
        };
        QCoro::Task<QString> extracting = onWorker(std::move(extractWork));
        const QString importedRoot = co_await std::move(extracting);
        const QString importedDatabase = AppStorageLayout(importedRoot).databaseFilePath();
        QCoro::Task<> migrating = openAndMigrate(importedDatabase, clock_);
        co_await std::move(migrating);

        std::optional<QString> accountId = account_.currentAccountId();
        if (accountId) {
            accountId = accountId->trimmed();
            if (accountId->isEmpty()) {
                accountId.reset();
            }
        }
        RestoreResetMarker marker{true, idGenerator_.newId(), RestoreResetMarker::importStarted};
        marker.accountId = accountId;
        auto prepareWork = [importedDatabase, clientRestoreId = marker.clientRestoreId, accountId,
                            nowMs = clock_.nowMs()] {
            ImportedLibraryPreparation::prepareSyncAccountState(importedDatabase, clientRestoreId, accountId, nowMs);
            RestoreResetMarker::ExpectedCounts counts =
                ImportedLibraryPreparation::readExpectedCounts(importedDatabase);
            BackupDatabaseFileCheck::checkIntegrity(importedDatabase);
            return counts;
        };
        QCoro::Task<RestoreResetMarker::ExpectedCounts> preparing = onWorker(std::move(prepareWork));
        marker.expectedCounts = co_await std::move(preparing);

        const Fingerprint digest = co_await fingerprint;
        if (digest.error) {
            std::rethrow_exception(digest.error);
        }
        marker.backupFingerprint = QStringLiteral("sha256:") + digest.digest;
        marker.backupCreatedAt = BackupTimestamp::isoUtc(QFileInfo(archive).lastModified().toMSecsSinceEpoch());
        QCoro::Task<> writingMarker = markers_.write(marker);
        co_await std::move(writingMarker);
        done.markerWritten = true;

        QCoro::Task<> checkpoint = liveDatabase_.checkpoint();
        co_await std::move(checkpoint);
        QCoro::Task<> closing = liveDatabase_.close();
        co_await std::move(closing);
        done.liveDatabaseClosed = true;

        const RenameEntry rename = seams_.rename;
        QCoro::Task<> movingAside =
            onWorker([rename, rootPath, current = folders.current] { rename(rootPath, current); });
        co_await std::move(movingAside);
        done.rootMovedAside = true;
        QCoro::Task<> installing = onWorker([rename, importedRoot, rootPath] { rename(importedRoot, rootPath); });
        co_await std::move(installing);
        done.importedRootInstalled = true;

        QCoro::Task<std::optional<RestoreResetMarker>> rereading = markers_.read();
        const std::optional<RestoreResetMarker> written = co_await std::move(rereading);
        QCoro::Task<> advancing = markers_.write(
            written.value_or(marker).copyWith({.phase = RestoreResetMarker::localReplacedBackendResetRequired}));
        co_await std::move(advancing);
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        const std::exception_ptr reported = translated(failure, done.liveDatabaseClosed, archive, rootPath);
        if (done.rootMovedAside && !done.importedRootInstalled) {
            QCoro::Task<> rollingBack = onWorker([rootPath, current = folders.current, rename = seams_.rename] {
                restoreRollbackRoot(rootPath, current, rename);
            });
            co_await std::move(rollingBack);
        }
        if (done.markerWritten && !done.importedRootInstalled) {
            try {
                QCoro::Task<> clearing = markers_.clear();
                co_await std::move(clearing);
            } catch (...) {
                StorageLog::warning(QStringLiteral("could not clear the restore marker after a failed backup import"),
                                    LogDetails::object(), exceptionText(std::current_exception()));
            }
        }
        QCoro::Task<> removing = onWorker([work = folders.work] { QDir(work).removeRecursively(); });
        co_await std::move(removing);
        std::rethrow_exception(reported);
    }

    LogDetails details = LogDetails::object();
    details["archivePath"] = archive.toStdString();
    details["appRootPath"] = rootPath.toStdString();
    StorageLog::info(QStringLiteral("imported local app backup archive"), details);

    auto finishing = [rootPath, folders] {
        try {
            carrySafetyBackupsOver(AppStorageLayout(folders.current), AppStorageLayout(rootPath));
        } catch (...) {
            // The previous safety backups would go with the work folder: keep it for the user.
            LogDetails kept = LogDetails::object();
            kept["workDirectoryPath"] = folders.work.toStdString();
            StorageLog::warning(QStringLiteral("could not carry safety backups over after a backup import"), kept,
                                exceptionText(std::current_exception()));
            return;
        }
        QDir(folders.work).removeRecursively();
    };
    QCoro::Task<> finishingTask = onWorker(std::move(finishing));
    co_await std::move(finishingTask);
    co_return AppDataImportResult{QFileInfo(archive).fileName()};
}

} // namespace quillory
