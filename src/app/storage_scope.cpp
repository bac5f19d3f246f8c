#include "app/storage_scope.h"

#include "application/services/sync/library_operation_coordinator.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "core/utils/clock.h"
#include "core/utils/timer_factory.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/storage/attachment_storage_service.h"

namespace quillory {

StorageScope::StorageScope(IdGenerator& idGenerator, AppStorageLayout layout, int storageScopeGeneration)
    : layout_(std::move(layout))
    , generation_(storageScopeGeneration)
    , libraryOperations_(std::make_unique<LibraryOperationCoordinator>())
    , database_(std::make_unique<AppDatabase>(layout_.databaseFilePath(), SystemClock::shared()))
    , attachmentStorage_(std::make_unique<AttachmentStorageService>(idGenerator, layout_))
    , deletePurge_(std::make_unique<LocalDeletePurgeService>(*database_, *attachmentStorage_, *libraryOperations_,
                                                             SystemClock::shared(), QtTimerFactory::shared()))
{
    deletePurge_->resumePendingAttachmentCleanupAtStartup();
}

// Members go in reverse order: the purge service stops its cleanup queue before the database closes.
StorageScope::~StorageScope() = default;

} // namespace quillory
