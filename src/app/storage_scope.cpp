/*
 * Builds the services of one storage root in the member order the header declares, hands out a few
 * of them, and winds them down. The public constructors delegate to a private one, which either
 * opens its own database or stands on one it was given. Services take references to members built
 * earlier, so the declaration order fixes both what a service may use while it is built and what
 * outlives it. The account session is left unmade at construction; sync look-ups may bring it into
 * being. Destruction waits for sync first and then lets the members go.
 */
#include "app/storage_scope.h"

#include "app/storage_account_services.h"
#include "app/storage_update_services.h"

#include "application/services/backup/app_data_backup_service.h"
#include "application/services/sync/library_operation_coordinator.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "application/services/sync/local_restore_reset_marker_store.h"
#include "application/services/sync/sync_resolution_state_controller.h"
#include "application/services/update/update_build_settings.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/storage/app_data_safety_backup_service.h"
#include "infrastructure/storage/attachment_storage_service.h"

namespace quillory {

// Passing a null database pointer is what makes the private constructor create and own the
// database.
StorageScope::StorageScope(IdGenerator& idGenerator, AppStorageLayout layout, int storageScopeGeneration,
                           const Clock& clock, TimerFactory& timers, PreferenceStore& preferences, AppLogger& logger,
                           const UpdateBuildSettings& updateSettings)
    : StorageScope(idGenerator, std::move(layout), storageScopeGeneration, nullptr, clock, timers, preferences, logger,
                   updateSettings)
{
}

// The generation is fixed at 0 here, and the update settings are those of the running build, since
// this caller supplies neither.
StorageScope::StorageScope(IdGenerator& idGenerator, AppStorageLayout layout, AppDatabase& openedDatabase,
                           const Clock& clock, TimerFactory& timers, PreferenceStore& preferences, AppLogger& logger)
    : StorageScope(idGenerator, std::move(layout), 0, &openedDatabase, clock, timers, preferences, logger,
                   UpdateBuildSettings::current())
{
}

// Initializers run in declaration order, whatever order they are written in. The layout is moved
// into layout_ first, so everything after it must read layout_ and not the emptied parameter. With
// a null openedDatabase, ownDatabase_ is made on the layout's database path and database_ refers
// to it; with a given one, ownDatabase_ stays empty and database_ refers to the caller's object,
// which must outlive the scope. http_ is absent from the list but is default-constructed before
// updates_ and accounts_ receive it.
StorageScope::StorageScope(IdGenerator& idGenerator, AppStorageLayout layout, int storageScopeGeneration,
                           AppDatabase* openedDatabase, const Clock& clock, TimerFactory& timers,
                           PreferenceStore& preferences, AppLogger& logger, const UpdateBuildSettings& updateSettings)
    : layout_(std::move(layout))
    , generation_(storageScopeGeneration)
    , idGenerator_(idGenerator)
    , clock_(clock)
    , timers_(timers)
    , libraryOperations_(std::make_unique<LibraryOperationCoordinator>())
    , ownDatabase_(openedDatabase != nullptr ? nullptr
                                             : std::make_unique<AppDatabase>(layout_.databaseFilePath(), clock_))
    , database_(openedDatabase != nullptr ? *openedDatabase : *ownDatabase_)
    , updates_(std::make_unique<StorageUpdateServices>(layout_.appRootPath(),
                                                       StorageUpdateServices::Collaborators{
                                                           .http = http_,
                                                           .preferences = preferences,
                                                           .database = database_,
                                                           .logger = logger,
                                                           .clock = clock_,
                                                           .timers = timers_,
                                                       },
                                                       updateSettings))
    , attachmentStorage_(std::make_unique<AttachmentStorageService>(idGenerator_, layout_))
    , deletePurge_(std::make_unique<LocalDeletePurgeService>(database_, *attachmentStorage_, *libraryOperations_,
                                                             clock_, timers_))
    , restoreResetMarkers_(std::make_unique<LocalRestoreResetMarkerStore>(layout_))
    , accounts_(std::make_unique<StorageAccountServices>(SyncServerAddresses(),
                                                         StorageAccountServices::Collaborators{
                                                             .database = database_,
                                                             .libraryOperations = *libraryOperations_,
                                                             .restoreResetMarkers = *restoreResetMarkers_,
                                                             .deletePurge = *deletePurge_,
                                                             .idGenerator = idGenerator_,
                                                             .preferences = preferences,
                                                             .http = http_,
                                                             .logger = logger,
                                                             .clock = clock_,
                                                             .timers = timers_,
                                                         }))
    , backupExporter_(std::make_unique<AppDataBackupExporter>(database_, layout_, clock_))
    , safetyBackups_(std::make_unique<AppDataSafetyBackupService>(*backupExporter_))
    , backupImporter_(std::make_unique<AppDataBackupImporter>(database_, layout_, *restoreResetMarkers_,
                                                              accounts_->currentAccount(), idGenerator_, clock_))
    , backupProgress_(std::make_unique<BackupProgressController>())
    , backups_(std::make_unique<AppDataBackupService>(*backupExporter_, *backupImporter_, *libraryOperations_,
                                                      *backupProgress_))
{
    // Handed over afterwards because accounts_ is built before safetyBackups_. It must come before
    // the first look-up of the session, and nothing above has made one: the importer only takes
    // the reference from currentAccount().
    accounts_->useSafetyBackups(*safetyBackups_);
    deletePurge_->resumePendingAttachmentCleanupAtStartup();
}

SyncOrchestrator& StorageScope::syncOrchestrator()
{
    return accounts_->syncOrchestrator();
}

SyncResolutionStateController& StorageScope::syncResolution()
{
    // Looking it up brings the account session into being, so tests can still replace the
    // session's collaborators until the library opens.
    if (!syncResolution_) {
        // Kept in the last declared member, so it is destroyed before the accounts_ whose session
        // and binding it was given.
        syncResolution_ =
            std::make_unique<SyncResolutionStateController>(accounts_->sessions(), accounts_->binding(), clock_);
    }
    // Later calls return this same object, and the reference holds until the scope goes.
    return *syncResolution_;
}

UpdateNotificationController& StorageScope::updates()
{
    return updates_->controller();
}

// Members go in reverse order: the purge service stops its cleanup queue before the database closes.
// A sync run still going uses the backups and the library, so it ends before anything goes.
StorageScope::~StorageScope()
{
    // This can block the destroying thread. It has to stand in the body, which runs while all
    // members still exist: accounts_ holds a plain pointer to safetyBackups_, and that member is
    // destroyed before accounts_ is.
    accounts_->waitUntilSyncIdle();
}

} // namespace quillory
