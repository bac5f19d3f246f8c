#pragma once

#include "infrastructure/storage/app_storage_layout.h"

#include <QNetworkAccessManager>

#include <memory>

namespace quillory {

class AppDataBackupExporter;
class AppDataBackupImporter;
class AppDataBackupService;
class AppDataSafetyBackupService;
class AppDatabase;
class AppLogger;
class BackupProgressController;
class AttachmentStorageService;
class Clock;
class IdGenerator;
class LibraryOperationCoordinator;
class LocalDeletePurgeService;
class PreferenceStore;
class RestoreResetMarkerStore;
class StorageAccountServices;
class StorageUpdateServices;
class SyncOrchestrator;
class SyncResolutionStateController;
class TimerFactory;
class UpdateNotificationController;
struct UpdateBuildSettings;

// The services of one storage root and one generation of local data, built in dependency order and
// destroyed in reverse: the layout, the library operation queue, the library database on the root's
// "data.sqlite" (closed when the scope goes), attachment storage and the delete purge service, whose
// pending attachment cleanup resumes through the operation queue as soon as the scope stands, then
// the restore/reset marker file beside the root, the backup export, import and safety backups, and
// the sync machinery the workspace's foreground
// bridges talk to, and the HTTP client shared by the update checks, whose notification controller
// is the program's update service and is disposed before the client goes. Once the database has
// opened, the workspace scope is built on it.
class StorageScope {
public:
    StorageScope(IdGenerator& idGenerator, AppStorageLayout layout, int storageScopeGeneration, const Clock& clock,
                 TimerFactory& timers, PreferenceStore& preferences, AppLogger& logger,
                 const UpdateBuildSettings& updateSettings);
    // Stands on a library database that its opener keeps and closes (tests drive their own): the
    // layout's root must be the database's directory.
    StorageScope(IdGenerator& idGenerator, AppStorageLayout layout, AppDatabase& openedDatabase, const Clock& clock,
                 TimerFactory& timers, PreferenceStore& preferences, AppLogger& logger);
    ~StorageScope();
    StorageScope(const StorageScope&) = delete;
    StorageScope& operator=(const StorageScope&) = delete;

    const AppStorageLayout& layout() const { return layout_; }
    int generation() const { return generation_; }
    IdGenerator& idGenerator() { return idGenerator_; }
    const Clock& clock() const { return clock_; }
    TimerFactory& timers() { return timers_; }
    LibraryOperationCoordinator& libraryOperations() { return *libraryOperations_; }
    AppDatabase& database() { return database_; }
    AttachmentStorageService& attachmentStorage() { return *attachmentStorage_; }
    LocalDeletePurgeService& deletePurge() { return *deletePurge_; }
    RestoreResetMarkerStore& restoreResetMarkers() { return *restoreResetMarkers_; }
    AppDataSafetyBackupService& safetyBackups() { return *safetyBackups_; }
    BackupProgressController& backupProgress() { return *backupProgress_; }
    AppDataBackupService& backups() { return *backups_; }
    // The account services' run of sync, or the inert one in a build without sync addresses.
    SyncOrchestrator& syncOrchestrator();
    // What sync waits for the user to decide; made at the first look-up, on the account session.
    SyncResolutionStateController& syncResolution();
    QNetworkAccessManager& http() { return http_; }
    UpdateNotificationController& updates();
    StorageUpdateServices& updateServices() { return *updates_; }
    // The build's server addresses, the device identifier, the session stores, the library lock
    // and guard, the whole-library and account data wipes and the library's access.
    StorageAccountServices& accounts() { return *accounts_; }

private:
    StorageScope(IdGenerator& idGenerator, AppStorageLayout layout, int storageScopeGeneration,
                 AppDatabase* openedDatabase, const Clock& clock, TimerFactory& timers, PreferenceStore& preferences,
                 AppLogger& logger, const UpdateBuildSettings& updateSettings);

    AppStorageLayout layout_;
    int generation_;
    IdGenerator& idGenerator_;
    const Clock& clock_;
    TimerFactory& timers_;
    std::unique_ptr<LibraryOperationCoordinator> libraryOperations_;
    // Empty when the database was opened by someone else.
    std::unique_ptr<AppDatabase> ownDatabase_;
    AppDatabase& database_;
    QNetworkAccessManager http_;
    std::unique_ptr<StorageUpdateServices> updates_;
    std::unique_ptr<AttachmentStorageService> attachmentStorage_;
    std::unique_ptr<LocalDeletePurgeService> deletePurge_;
    std::unique_ptr<RestoreResetMarkerStore> restoreResetMarkers_;
    std::unique_ptr<StorageAccountServices> accounts_;
    std::unique_ptr<AppDataBackupExporter> backupExporter_;
    std::unique_ptr<AppDataSafetyBackupService> safetyBackups_;
    std::unique_ptr<AppDataBackupImporter> backupImporter_;
    std::unique_ptr<BackupProgressController> backupProgress_;
    std::unique_ptr<AppDataBackupService> backups_;
    std::unique_ptr<SyncResolutionStateController> syncResolution_;
};

} // namespace quillory
