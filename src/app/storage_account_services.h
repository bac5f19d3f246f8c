#pragma once

#include "application/services/editor/background_work_tracker.h"
#include "application/services/sync_config/sync_server_addresses.h"

#include <memory>

class QNetworkAccessManager;

namespace quillory {

class AppDatabase;
class AppLogger;
class AuthApiClient;
class AuthSessionManager;
class CurrentAccountSource;
class ForegroundSyncPushCoordinator;
class Clock;
class IdGenerator;
class LegalCloudAccessController;
class LibraryAccessController;
class LibraryAccessSource;
class LibraryGuardedSyncAccessTokenProvider;
class LibraryOperationCoordinator;
class LibrarySyncBindingController;
class LibrarySyncBindingRepository;
class LocalDeletePurgeService;
class LocalLegalAcceptanceController;
class LocalLegalAcceptanceStore;
class LocalLibraryDestructiveOperationGuard;
class LocalLibraryOperationLockRepository;
class LocalSafetyBackupService;
class SyncSafetyBackupNotices;
class LocalSyncAccountDataWipeService;
class LocalWholeDatabaseWipeService;
class PersistentAuthSessionStore;
class PreferenceStore;
class RestoreResetMarkerStore;
class SecureValueStore;
class SyncActivityController;
class SyncDeviceIdProvider;
class SyncOrchestrator;
class SyncPushContextProvider;
class TimerFactory;

// The part of a storage scope that stands between the library and the cloud account: the build's
// server addresses, the device identifier, the session's secure and preference stores, the library
// lock and the guard of destructive operations, the whole-library and account data wipes, and the
// account session with what follows from it: the library's binding to one account, the library's
// access, the sync token and push context that only a matching account gets, the legal gate, the
// push of the outbox and the pull of the change feed behind them, and the sync runs that drive both.
//
// The device identifier is settled when the scope is built, so that a library keeps one identity
// from its first start on; a failure to store it is logged and tried again at the next use. The
// account session and everything on it come into being at the first look-up (the library access
// gate's), with the addresses of that moment; the session restores, the binding is read and the
// access worked out at once. When the scope goes, these stop and the reads they started finish
// before the library closes.
class StorageAccountServices {
public:
    struct Collaborators {
        AppDatabase& database;
        LibraryOperationCoordinator& libraryOperations;
        RestoreResetMarkerStore& restoreResetMarkers;
        LocalDeletePurgeService& deletePurge;
        IdGenerator& idGenerator;
        PreferenceStore& preferences;
        QNetworkAccessManager& http;
        AppLogger& logger;
        const Clock& clock;
        TimerFactory& timers;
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
    // Unties the library from its account (session, device identifier, sync bookkeeping) and
    // leaves its content; the whole-library wipe runs it when it does not keep the session.
    LocalSyncAccountDataWipeService& accountDataWipe() { return *accountDataWipe_; }
    LocalWholeDatabaseWipeService& wholeLibraryWipe() { return *wholeLibraryWipe_; }
    LocalLegalAcceptanceController& localLegalAcceptance() { return *localLegalAcceptance_; }

    AuthSessionManager& sessions();
    // Who is signed in, for the backup import; looking it up brings the session into being.
    CurrentAccountSource& currentAccount() { return *currentAccount_; }
    LibrarySyncBindingController& binding();
    // What the library access gate follows: the session's and binding's own controller, or a test's.
    LibraryAccessSource& libraryAccess();
    // The token source of the sync transports: none for a library bound to another account.
    LibraryGuardedSyncAccessTokenProvider& syncAccessTokens();
    SyncPushContextProvider& syncPushContext();
    LegalCloudAccessController& legalCloudAccess();
    // One guarded push pass at a time; a build without a push address pushes for nobody.
    ForegroundSyncPushCoordinator& foregroundPush();
    // The sync runs waiting or running, for the interface's busy state.
    SyncActivityController& syncActivity() { return *syncActivity_; }
    // Where sync says that it saved the library before applying deletes that take much of it.
    SyncSafetyBackupNotices& syncSafetyBackupNotices() { return *syncSafetyBackupNotices_; }
    // Every sync run goes through it. A build without a sync state address has the inert one, and
    // looking it up then brings no session into being.
    SyncOrchestrator& syncOrchestrator();
    // Before the first look-up of the session: the safety backups the reload from the cloud, and a
    // pull deleting much of the library, write first (the scope builds them after these services).
    // Without them the reload is not offered and such a pull goes without a backup.
    void useSafetyBackups(LocalSafetyBackupService& safetyBackups) { safetyBackups_ = &safetyBackups; }
    // Returns once no sync run waits or runs; the scope calls it before its services go.
    void waitUntilSyncIdle();
    // Counts a view's account work (a sign-in and what follows it) like the scope's own, so the
    // scope waits for it before its services go: the work holds the answer until it has ended.
    std::shared_ptr<void> holdWork();
    // Signs in through the session; counted like the scope's own work, so the scope waits for it.
    QCoro::Task<> signIn(QString email, QString password);

    // Before anything follows the access: a test's controller in place of the build's own.
    void replaceLibraryAccess(std::unique_ptr<LibraryAccessSource> access);
    // Before anything reads them: the addresses of another build's settings, for tests.
    void replaceAddresses(SyncServerAddresses addresses);
    // Before the first look-up of the session: a test's account service in place of the build's.
    void replaceAccountClient(std::unique_ptr<AuthApiClient> client);

private:
    struct AccountSession;
    AccountSession& accountSession();
    void buildStateClient(AccountSession& session);
    void buildForegroundPush(AccountSession& session);
    void buildForegroundPull(AccountSession& session);
    void buildSyncOrchestrator(AccountSession& session);
    void buildRepair(AccountSession& session);
    // None when the build has no sync state address or an invalid one.
    std::optional<QUrl> syncStateUri() const;
    // The build's account service, or none when it has no sync address or an invalid one (that
    // fault of the build stops the library at the gate, which reads the addresses itself).
    std::unique_ptr<AuthApiClient> buildAccountClient();

    SyncServerAddresses addresses_;
    Collaborators collaborators_;
    std::unique_ptr<SyncDeviceIdProvider> deviceIds_;
    std::unique_ptr<SecureValueStore> secureValues_;
    std::unique_ptr<PersistentAuthSessionStore> sessionStore_;
    std::unique_ptr<LocalLegalAcceptanceStore> localLegalAcceptanceStore_;
    std::unique_ptr<LocalLegalAcceptanceController> localLegalAcceptance_;
    std::unique_ptr<LocalLibraryOperationLockRepository> libraryLocks_;
    std::unique_ptr<LocalLibraryDestructiveOperationGuard> destructiveGuard_;
    std::unique_ptr<LocalSyncAccountDataWipeService> accountDataWipe_;
    std::unique_ptr<LocalWholeDatabaseWipeService> wholeLibraryWipe_;
    std::unique_ptr<SyncActivityController> syncActivity_;
    std::unique_ptr<SyncSafetyBackupNotices> syncSafetyBackupNotices_;
    std::unique_ptr<SyncOrchestrator> disabledOrchestrator_;
    LocalSafetyBackupService* safetyBackups_ = nullptr;
    std::unique_ptr<AuthApiClient> replacementClient_;
    std::unique_ptr<AccountSession> accountSession_;
    std::unique_ptr<LibraryAccessSource> replacementAccess_;
    // The restore, read and refresh started when the session came into being.
    BackgroundWorkTracker startedWork_;
    std::unique_ptr<CurrentAccountSource> currentAccount_;
};

} // namespace quillory
