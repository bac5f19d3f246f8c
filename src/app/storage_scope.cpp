#include "app/storage_scope.h"

#include "application/services/sync/disabled_sync_orchestrator.h"
#include "application/services/sync/library_operation_coordinator.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "application/services/sync/local_restore_reset_marker_store.h"
#include "application/services/sync/sync_resolution_state_controller.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/storage/attachment_storage_service.h"

namespace quillory {

StorageScope::StorageScope(IdGenerator& idGenerator, AppStorageLayout layout, int storageScopeGeneration,
                           const Clock& clock, TimerFactory& timers)
    : StorageScope(idGenerator, std::move(layout), storageScopeGeneration, nullptr, clock, timers)
{
}

StorageScope::StorageScope(IdGenerator& idGenerator, AppStorageLayout layout, AppDatabase& openedDatabase,
                           const Clock& clock, TimerFactory& timers)
    : StorageScope(idGenerator, std::move(layout), 0, &openedDatabase, clock, timers)
{
}

StorageScope::StorageScope(IdGenerator& idGenerator, AppStorageLayout layout, int storageScopeGeneration,
                           AppDatabase* openedDatabase, const Clock& clock, TimerFactory& timers)
    : layout_(std::move(layout))
    , generation_(storageScopeGeneration)
    , idGenerator_(idGenerator)
    , clock_(clock)
    , timers_(timers)
    , libraryOperations_(std::make_unique<LibraryOperationCoordinator>())
    , ownDatabase_(openedDatabase != nullptr ? nullptr
                                             : std::make_unique<AppDatabase>(layout_.databaseFilePath(), clock_))
    , database_(openedDatabase != nullptr ? *openedDatabase : *ownDatabase_)
    , attachmentStorage_(std::make_unique<AttachmentStorageService>(idGenerator_, layout_))
    , deletePurge_(std::make_unique<LocalDeletePurgeService>(database_, *attachmentStorage_, *libraryOperations_,
                                                             clock_, timers_))
    , restoreResetMarkers_(std::make_unique<LocalRestoreResetMarkerStore>(layout_))
    , syncOrchestrator_(std::make_unique<DisabledSyncOrchestrator>())
    , syncResolution_(std::make_unique<SyncResolutionStateController>())
{
    deletePurge_->resumePendingAttachmentCleanupAtStartup();
}

// Members go in reverse order: the purge service stops its cleanup queue before the database closes.
StorageScope::~StorageScope() = default;

} // namespace quillory
