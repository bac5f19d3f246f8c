/*
 * Replaces the live library with the one in a backup ZIP. The archive is extracted, checked,
 * migrated and prepared in a work folder while the live library stays open in its place; only then
 * is the live database closed and the two root directories exchanged by two renames. A restore
 * marker is written before the exchange and advanced after it. Flags record how far the run got,
 * and a failure uses them to choose its clean-up. File work goes to workers, while the claim on
 * the work folder stays with the calling coroutine.
 */
#include "application/services/backup/app_data_backup_importer.h"

#include "application/services/account/current_account_source.h"
#include "application/services/library_wipe/local_whole_database_wipe_service.h"
#include "application/services/sync/preference_sync_device_id_provider.h"
#include "application/services/sync/restore_reset_marker_store.h"
#include "core/id_generator.h"
#include "core/quillory_error.h"
#include "core/utils/background_work_pool.h"
#include "core/utils/clock.h"
#include "core/utils/exception_text.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/storage/app_data_import_exception.h"
#include "infrastructure/storage/backup_database_file_check.h"
#include "infrastructure/storage/backup_import_work_folder.h"
#include "infrastructure/storage/backup_timestamp.h"
#include "infrastructure/storage/blocking_file_work.h"
#include "infrastructure/storage/file_sha256.h"
#include "infrastructure/storage/imported_library_preparation.h"
#include "infrastructure/storage/imported_root_handover.h"
#include "infrastructure/storage/library_artifact_transfer.h"
#include "infrastructure/storage/posix_path.h"
#include "infrastructure/storage/storage_log.h"
#include "infrastructure/storage/work_folder_claim.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <exception>
#include <memory>

namespace quillory {
namespace {

// Carries either the digest or the failure to compute it as a plain value, so that the awaiting
// code decides when the error is raised.
struct Fingerprint {
    QString digest;
    std::exception_ptr error;
};

// Which clean-up a failure needs; set in the order of the steps.
struct Progress {
    bool markerWritten = false;
    // Also decides the type of the reported failure: from here on it reaches the caller as
    // AppDataImportException.
    bool liveDatabaseClosed = false;
    bool rootMovedAside = false;
    // Once set, neither the rollback nor the clearing of the marker runs, because the imported
    // library is then the one in place.
    bool importedRootInstalled = false;
};

// The preferences file of the program's own storage root (the application-support directory).
const QString kPreferencesFileName = QStringLiteral("preferences.json");

// Runs before a work folder exists, so a refusal here leaves nothing to clean up. The live root is
// checked too, since it has to be moved aside later.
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

// Makes the work folder, naming its library, so that a start after a crash knows whose it is.
void makeWorkFolder(const BackupImportWorkFolder& folder, const AppStorageLayout& layout)
{
    // A leftover at the same path would mix its files into this import, so it goes first. The
    // owner is recorded before anything is extracted, so an interrupted extraction can be traced
    // to its library.
    LibraryArtifactTransfer::deleteIfExists(folder.path());
    LibraryArtifactTransfer::makeDirectory(folder.path());
    folder.recordOwner(layout);
    LibraryArtifactTransfer::makeDirectory(folder.extractedPath());
}

// The claim is taken and dropped on the main thread alone: a copy left in a worker's result could
// outlive the folder and remove a later import's lock file.
std::unique_ptr<QLockFile> claimWorkFolder(const BackupImportWorkFolder& folder)
{
    std::unique_ptr<QLockFile> claim = WorkFolderClaim::tryClaim(folder.path());
    if (!claim) {
        throw AppStorageException(QStringLiteral("Could not claim the work folder %1.").arg(folder.path()));
    }
    return claim;
}

// Extracts and checks the archive; answers the imported root, whose database is not opened yet.
QString extractAndCheck(const QString& archivePath, const BackupImportWorkFolder& folder,
                        const BackupProgressCallback& progress,
                        const BackupArchiveExtraction::FreeSpaceProbe& freeSpace)
{
    // An empty probe must not be passed on; leaving the argument out lets the extraction use its
    // own default.
    const QString topFolder =
        freeSpace ? BackupArchiveExtraction::extract(archivePath, folder.extractedPath(), progress, freeSpace)
                  : BackupArchiveExtraction::extract(archivePath, folder.extractedPath(), progress);
    const QString importedRoot = PosixPath::join(folder.extractedPath(), topFolder);
    if (!QFileInfo(importedRoot).isDir()) {
        throw AppStorageException(QStringLiteral("The selected backup ZIP is missing its app directory."));
    }
    const AppStorageLayout imported(importedRoot);
    if (!QFileInfo(imported.databaseFilePath()).isFile()) {
        throw AppStorageException(QStringLiteral("The selected backup ZIP is missing data.sqlite."));
    }
    // Checked as a file before the migration opens it as a database.
    BackupDatabaseFileCheck::check(imported.databaseFilePath());
    // Backups of earlier versions carry the lock and the log of the program that made them; the
    // running program keeps its own.
    LibraryArtifactTransfer::deleteIfExists(PosixPath::join(importedRoot, AppStorageLayout::kInstanceLockFileName));
    LibraryArtifactTransfer::deleteIfExists(PosixPath::join(importedRoot, AppStorageLayout::kLogsDirectoryName));
    // The installed root needs both directories whether or not the archive brought them.
    LibraryArtifactTransfer::makeDirectory(imported.attachmentsDirectoryPath());
    LibraryArtifactTransfer::makeDirectory(imported.thumbnailsDirectoryPath());
    return importedRoot;
}

// A backup made on another machine carries that machine's sync device identifier in its
// preferences; two machines restored from one backup must not share one. The imported preferences
// keep everything else and this machine's identifier (none when it has none yet).
void keepThisDevicesIdentity(const AppStorageLayout& live, const QString& importedRoot)
{
    const QString importedFile = PosixPath::join(importedRoot, kPreferencesFileName);
    if (!QFileInfo::exists(importedFile)) {
        return;
    }
    const QString key = PreferenceSyncDeviceIdProvider::kPreferenceKey;
    const std::optional<QString> thisDevice =
        JsonFilePreferenceStore(PosixPath::join(live.appRootPath(), kPreferencesFileName)).getString(key);
    JsonFilePreferenceStore imported(importedFile);
    // If the backup holds "A" and this machine "B", the imported file gets "B"; if this machine
    // has none, the key is removed. Equal values, or none on either side, leave the file
    // unwritten.
    if (imported.getString(key) == thisDevice) {
        return;
    }
    if (thisDevice) {
        imported.setString(key, *thisDevice);
    } else {
        imported.remove(key);
    }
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
        // The result does not matter: the read makes sure that the file has been opened, and with
        // that migrated, before the checkpoint.
        QCoro::Task<> probe = database.read<void>(
            [](SqliteConnection& connection) { connection.executeScript(QStringLiteral("SELECT 1;")); });
        co_await std::move(probe);
        QCoro::Task<> checkpoint = database.checkpoint();
        co_await std::move(checkpoint);
    } catch (...) {
        // Kept for later because a coroutine cannot await inside a handler, and the database has
        // to be closed after a failure too, before its folder is renamed or removed.
        failure = std::current_exception();
    }
    QCoro::Task<> closing = database.close();
    co_await std::move(closing);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Call this only after the live root has been moved to previousRoot, because whatever lies at
// rootPath is deleted to make way for it. A failure is logged and goes no further, so that the
// caller still gets the failure of the import itself.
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
// through, format errors name the archive as invalid. Every failure is logged once: the refusals
// and file-system failures the user is shown as a warning with that message, anything unforeseen
// as an error.
std::exception_ptr translated(std::exception_ptr failure, bool liveDatabaseClosed, const QString& archivePath,
                              const QString& rootPath)
{
    LogDetails details = LogDetails::object();
    details["archivePath"] = archivePath.toStdString();
    details["appRootPath"] = rootPath.toStdString();
    details["currentDatabaseWasClosed"] = liveDatabaseClosed;
    const QString message = QStringLiteral("failed to import local app backup archive");
    const auto shown = [&](const QString& text, std::exception_ptr exception) {
        StorageLog::warning(message, details, text);
        return exception;
    };
    try {
        // Thrown again only to sort it by type in the handlers below.
        std::rethrow_exception(failure);
    } catch (const AppDataImportException& error) {
        return shown(error.message(), failure);
    } catch (const AppStorageException& error) {
        // The same text comes out under two types: before the live database is closed the original
        // exception passes unchanged, afterwards its message is wrapped in AppDataImportException.
        return shown(error.message(),
                     liveDatabaseClosed ? std::make_exception_ptr(AppDataImportException(error.message())) : failure);
    } catch (const FormatError& error) {
        const AppStorageException invalid(QStringLiteral("The selected file is not a valid Quillory backup ZIP: ") +
                                          error.message());
        return shown(invalid.message(), liveDatabaseClosed
                                            ? std::make_exception_ptr(AppDataImportException(invalid.message()))
                                            : std::make_exception_ptr(invalid));
    } catch (...) {
        StorageLog::error(message, details, exceptionText(failure));
        // Unforeseen failures follow the same rule, with whatever text can be drawn from the
        // exception.
        return liveDatabaseClosed ? std::make_exception_ptr(AppDataImportException(exceptionText(failure))) : failure;
    }
}

// Takes the work by value, and the lambdas passed to it capture copies, so a worker holds no
// reference into the frame of the awaiting coroutine.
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
    // The real rename fills an empty seam here, so later steps call it unchecked. The other two
    // seams may stay empty and are tested where they are used.
    if (!seams_.rename) {
        seams_.rename = &LibraryArtifactTransfer::renameEntry;
    }
}

// Called inside the import's try block after a step is done, so an exception from the hook takes
// the same clean-up path as a failure of the next step.
void AppDataBackupImporter::reach(ImportStep step) const
{
    if (seams_.reached) {
        seams_.reached(step);
    }
}

// Works in three stretches: the steps inside one try block, the clean-up that ends by throwing the
// translated failure, and the handover after success. The live database is not opened again here,
// even on success, so the caller has to reckon with a closed one once the exchange has begun.
QCoro::Task<AppDataImportResult> AppDataBackupImporter::importBackupArchive(QString archivePath,
                                                                            BackupProgressCallback progress)
{
    const QString rootPath = layout_.appRootPath();
    QString archive;
    try {
        QCoro::Task<QString> checking =
            onWorker([archivePath, rootPath] { return checkedArchivePath(archivePath, rootPath); });
        archive = co_await std::move(checking);
    } catch (...) {
        // Nothing has been closed yet, hence the false: the original exception type is kept for a
        // refused path.
        std::rethrow_exception(translated(std::current_exception(), false, archivePath.trimmed(), rootPath));
    }
    const BackupImportWorkFolder folder = BackupImportWorkFolder::forImport(layout_, clock_.nowMs());

    // The digest of a large archive is read beside the extraction rather than after it.
    QFuture<Fingerprint> fingerprint = QtConcurrent::run(BackgroundWorkPool::instance(), [archive] {
        try {
            return Fingerprint{FileSha256::hexDigest(archive), nullptr};
        } catch (...) {
            // Surfaces only when the digest is awaited, so a failed extraction is reported ahead
            // of an unreadable digest.
            return Fingerprint{QString(), std::current_exception()};
        }
    });

    Progress done;
    std::exception_ptr failure;
    // Held until the work folder goes: a start meanwhile leaves the folder alone.
    std::unique_ptr<QLockFile> claim;
    try {
        auto makeWork = [folder, layout = layout_] { makeWorkFolder(folder, layout); };
        QCoro::Task<> making = onWorker(std::move(makeWork));
        co_await std::move(making);
        // Can only follow the making of the folder, since the lock file lies inside it and making
        // the folder deletes what was there.
        claim = claimWorkFolder(folder);
        reach(ImportStep::workFolderMade);

        auto extractWork = [archive, folder, progress, freeSpace = seams_.freeSpace, layout = layout_] {
            const QString importedRoot = extractAndCheck(archive, folder, progress, freeSpace);
            // Done while the live root is still in its place, because this machine's identifier is
            // read from the preferences there.
            keepThisDevicesIdentity(layout, importedRoot);
            return importedRoot;
        };
        QCoro::Task<QString> extracting = onWorker(std::move(extractWork));
        const QString importedRoot = co_await std::move(extracting);
        const QString importedDatabase = AppStorageLayout(importedRoot).databaseFilePath();
        // Migration precedes the preparation and the counting, so that both meet the tables as the
        // running program knows them.
        QCoro::Task<> migrating = openAndMigrate(importedDatabase, clock_);
        co_await std::move(migrating);
        reach(ImportStep::extracted);

        std::optional<QString> accountId = account_.currentAccountId();
        if (accountId) {
            // A blank identifier counts as signed out: "  " becomes none and " 42 " becomes "42".
            // The same value goes into the marker and the imported database.
            accountId = accountId->trimmed();
            if (accountId->isEmpty()) {
                accountId.reset();
            }
        }
        // The new identifier is also handed to the preparation of the imported database, so marker
        // and library name the same restore.
        RestoreResetMarker marker{true, idGenerator_.newId(), RestoreResetMarker::importStarted};
        marker.accountId = accountId;
        auto prepareWork = [importedDatabase, clientRestoreId = marker.clientRestoreId, accountId,
                            nowMs = clock_.nowMs()] {
            ImportedLibraryPreparation::prepareSyncAccountState(
                importedDatabase, LocalWholeDatabaseWipeService::syncTables(), clientRestoreId, accountId, nowMs);
            // Counted after the preparation, so the numbers describe the library as it will be
            // installed.
            RestoreResetMarker::ExpectedCounts counts =
                ImportedLibraryPreparation::readExpectedCounts(importedDatabase);
            // Comes last so that it also covers what the migration and the preparation wrote.
            BackupDatabaseFileCheck::checkIntegrity(importedDatabase);
            return counts;
        };
        QCoro::Task<RestoreResetMarker::ExpectedCounts> preparing = onWorker(std::move(prepareWork));
        marker.expectedCounts = co_await std::move(preparing);

        // The last point at which a failed digest can stop the import with the live library still
        // open and no marker written.
        const Fingerprint digest = co_await fingerprint;
        if (digest.error) {
            std::rethrow_exception(digest.error);
        }
        marker.backupFingerprint = QStringLiteral("sha256:") + digest.digest;
        // This is the modification time of the archive file, not a date read from its contents, so
        // a copy with a new file time gives another value.
        marker.backupCreatedAt = BackupTimestamp::isoUtc(QFileInfo(archive).lastModified().toMSecsSinceEpoch());
        // Written while the live library is still open and in place, so the marker precedes each
        // step that disturbs it.
        QCoro::Task<> writingMarker = markers_.write(marker);
        co_await std::move(writingMarker);
        done.markerWritten = true;
        reach(ImportStep::markerWritten);

        // The checkpoint needs the open database, and the close has to come before the rename, or
        // a connection would go on holding files inside the moved root.
        QCoro::Task<> checkpoint = liveDatabase_.checkpoint();
        co_await std::move(checkpoint);
        QCoro::Task<> closing = liveDatabase_.close();
        co_await std::move(closing);
        done.liveDatabaseClosed = true;
        reach(ImportStep::liveDatabaseClosed);

        const RenameEntry rename = seams_.rename;
        QCoro::Task<> movingAside = onWorker([rename, rootPath, importedRoot, current = folder.currentPath()] {
            // The archive's own lock file was deleted at extraction, which leaves its place free
            // for the running program's. This has to happen while both roots are still at these
            // paths.
            ImportedRootHandover::shareInstanceLock(AppStorageLayout(rootPath), AppStorageLayout(importedRoot));
            // The old root ends up inside the work folder, where both the rollback and the
            // handover look for it.
            rename(rootPath, current);
        });
        co_await std::move(movingAside);
        done.rootMovedAside = true;
        reach(ImportStep::rootMovedAside);
        // A task of its own, so that rootMovedAside is set between the two renames. If this one
        // fails, the flags read moved but not installed, which is the case that brings the old
        // root back.
        QCoro::Task<> installing = onWorker([rename, importedRoot, rootPath] { rename(importedRoot, rootPath); });
        co_await std::move(installing);
        done.importedRootInstalled = true;
        reach(ImportStep::importedRootInstalled);

        QCoro::Task<std::optional<RestoreResetMarker>> rereading = markers_.read();
        const std::optional<RestoreResetMarker> written = co_await std::move(rereading);
        // Starts from the stored marker and changes only its phase, so its other fields are kept
        // as stored; the one in memory serves when the store returns none.
        QCoro::Task<> advancing = markers_.write(
            written.value_or(marker).copyWith({.phase = RestoreResetMarker::localReplacedBackendResetRequired}));
        co_await std::move(advancing);
        reach(ImportStep::markerAdvanced);
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        // Translated before the clean-up, so the log names the cause ahead of any trouble met
        // while undoing the steps.
        const std::exception_ptr reported = translated(failure, done.liveDatabaseClosed, archive, rootPath);
        if (done.rootMovedAside && !done.importedRootInstalled) {
            QCoro::Task<> rollingBack = onWorker([rootPath, current = folder.currentPath(), rename = seams_.rename] {
                restoreRollbackRoot(rootPath, current, rename);
            });
            co_await std::move(rollingBack);
        }
        // A marker for a library that was never installed has to go. After the installation it
        // stays, even if advancing it was what failed. Failing to clear it is only logged, so the
        // import's own failure is still the one thrown.
        if (done.markerWritten && !done.importedRootInstalled) {
            try {
                QCoro::Task<> clearing = markers_.clear();
                co_await std::move(clearing);
            } catch (...) {
                StorageLog::warning(QStringLiteral("could not clear the restore marker after a failed backup import"),
                                    LogDetails::object(), exceptionText(std::current_exception()));
            }
        }
        // The claim goes first: its lock file is inside the folder.
        claim.reset();
        QCoro::Task<> removing = onWorker([work = folder.path()] { QDir(work).removeRecursively(); });
        co_await std::move(removing);
        std::rethrow_exception(reported);
    }

    LogDetails details = LogDetails::object();
    details["archivePath"] = archive.toStdString();
    details["appRootPath"] = rootPath.toStdString();
    StorageLog::info(QStringLiteral("imported local app backup archive"), details);

    // The import has already succeeded at this point, so trouble is answered as false and logged,
    // not thrown.
    auto finishing = [rootPath, folder] {
        try {
            ImportedRootHandover::carryOver(AppStorageLayout(folder.currentPath()), AppStorageLayout(rootPath));
        } catch (...) {
            // The previous safety backups would go with the work folder: keep it; the next start
            // finishes the handover.
            LogDetails kept = LogDetails::object();
            kept["workDirectoryPath"] = folder.path().toStdString();
            StorageLog::warning(QStringLiteral("could not carry safety backups over after a backup import"), kept,
                                exceptionText(std::current_exception()));
            return false;
        }
        return true;
    };
    QCoro::Task<bool> finishingTask = onWorker(std::move(finishing));
    const bool handedOver = co_await std::move(finishingTask);
    // Otherwise the folder stays, and the claim on it is dropped when this coroutine ends.
    if (handedOver) {
        claim.reset(); // its lock file is inside the folder
        QCoro::Task<> removing = onWorker([work = folder.path()] { QDir(work).removeRecursively(); });
        co_await std::move(removing);
    }
    // Only the file name is reported: "/backups/june.zip" gives "june.zip".
    co_return AppDataImportResult{QFileInfo(archive).fileName()};
}

} // namespace quillory
