#pragma once

#include "application/services/sync_config/sync_server_addresses.h"

#include <memory>

namespace quillory {

class AppDatabase;
class AppLogger;
class Clock;
class IdGenerator;
class LibraryAccessController;
class LibraryOperationCoordinator;
class LocalDeletePurgeService;
class LocalLibraryDestructiveOperationGuard;
class LocalLibraryOperationLockRepository;
class LocalWholeDatabaseWipeService;
class PersistentAuthSessionStore;
class PreferenceStore;
class RestoreResetMarkerStore;
class SecureValueStore;
class SyncDeviceIdProvider;

// The part of a storage scope that stands between the library and the cloud account: the build's
// server addresses, the device identifier, the session's secure and preference stores, the library
// lock and the guard of destructive operations, the whole-library wipe and the library's access.
// Until accounts are built the access controller is the one of a build without them (every
// library open, never bound), and the session store has no session manager reading it.
//
// The device identifier is settled when the scope is built, so that a library keeps one identity
// from its first start on; a failure to store it is logged and tried again at the next use.
class StorageAccountServices {
public:
    struct Collaborators {
        AppDatabase& database;
        LibraryOperationCoordinator& libraryOperations;
        RestoreResetMarkerStore& restoreResetMarkers;
        LocalDeletePurgeService& deletePurge;
        IdGenerator& idGenerator;
        PreferenceStore& preferences;
        AppLogger& logger;
        const Clock& clock;
    };

    StorageAccountServices(SyncServerAddresses addresses, Collaborators collaborators);
    ~StorageAccountServices();
    StorageAccountServices(const StorageAccountServices&) = delete;
    StorageAccountServices& operator=(const StorageAccountServices&) = delete;

    const SyncServerAddresses& addresses() const { return addresses_; }
    SyncDeviceIdProvider& deviceIds() { return *deviceIds_; }
    SecureValueStore& secureValues() { return *secureValues_; }
    PersistentAuthSessionStore& sessionStore() { return *sessionStore_; }
    LocalLibraryOperationLockRepository& libraryLocks() { return *libraryLocks_; }
    LocalLibraryDestructiveOperationGuard& destructiveOperationGuard() { return *destructiveGuard_; }
    LocalWholeDatabaseWipeService& wholeLibraryWipe() { return *wholeLibraryWipe_; }
    LibraryAccessController& libraryAccess() { return *libraryAccess_; }
    // Before anything follows the access: a test's controller in place of the build's own.
    void replaceLibraryAccess(std::unique_ptr<LibraryAccessController> access);
    // Before anything reads them: the addresses of another build's settings, for tests.
    void replaceAddresses(SyncServerAddresses addresses);

private:
    SyncServerAddresses addresses_;
    std::unique_ptr<SyncDeviceIdProvider> deviceIds_;
    std::unique_ptr<SecureValueStore> secureValues_;
    std::unique_ptr<PersistentAuthSessionStore> sessionStore_;
    std::unique_ptr<LocalLibraryOperationLockRepository> libraryLocks_;
    std::unique_ptr<LocalLibraryDestructiveOperationGuard> destructiveGuard_;
    std::unique_ptr<LocalWholeDatabaseWipeService> wholeLibraryWipe_;
    std::unique_ptr<LibraryAccessController> libraryAccess_;
};

} // namespace quillory
