#include "app/storage_account_services.h"

#include "application/services/account/persistent_auth_session_store.h"
#include "application/services/library_access/unbound_library_access_controller.h"
#include "application/services/library_wipe/local_whole_database_wipe_service.h"
#include "application/services/sync/local_library_destructive_operation_guard.h"
#include "application/services/sync/preference_sync_device_id_provider.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "infrastructure/repositories/sync/local_library_operation_lock_repository.h"
#include "infrastructure/secure_store/platform_secure_value_store.h"

namespace quillory {

StorageAccountServices::StorageAccountServices(SyncServerAddresses addresses, Collaborators collaborators)
    : addresses_(std::move(addresses))
    , deviceIds_(std::make_unique<PreferenceSyncDeviceIdProvider>(collaborators.idGenerator, collaborators.preferences))
    , secureValues_(std::make_unique<PlatformSecureValueStore>(collaborators.logger))
    , sessionStore_(std::make_unique<PersistentAuthSessionStore>(*secureValues_, collaborators.preferences,
                                                                 addresses_.authSessionKeyNamespace()))
    , libraryLocks_(std::make_unique<LocalLibraryOperationLockRepository>(collaborators.database))
    , destructiveGuard_(
          std::make_unique<LocalLibraryDestructiveOperationGuard>(collaborators.restoreResetMarkers, *libraryLocks_))
    , wholeLibraryWipe_(std::make_unique<LocalWholeDatabaseWipeService>(LocalWholeDatabaseWipeService::Collaborators{
          .database = collaborators.database,
          .libraryOperations = collaborators.libraryOperations,
          .guard = *destructiveGuard_,
          .deletePurge = collaborators.deletePurge,
          .clock = collaborators.clock,
          // No library can be bound and no account data kept before accounts exist.
          .recheckBinding = {},
          .wipeAccountData = {},
      }))
    , libraryAccess_(std::make_unique<UnboundLibraryAccessController>())
{
    try {
        deviceIds_->getDeviceId();
    } catch (...) {
        collaborators.logger.warning(QStringLiteral("sync device identifier could not be stored"),
                                     QStringLiteral("sync"), LogDetails::object(),
                                     exceptionText(std::current_exception()));
    }
}

void StorageAccountServices::replaceLibraryAccess(std::unique_ptr<LibraryAccessController> access)
{
    libraryAccess_ = std::move(access);
}

void StorageAccountServices::replaceAddresses(SyncServerAddresses addresses)
{
    addresses_ = std::move(addresses);
}

// Members go in reverse order: the access controller and the wipe before the stores they use.
StorageAccountServices::~StorageAccountServices() = default;

} // namespace quillory
