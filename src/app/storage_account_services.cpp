#include "app/storage_account_services.h"

#include "application/services/account/auth_session_manager.h"
#include "application/services/account/current_account_source.h"
#include "application/services/account/persistent_auth_session_store.h"
#include "application/services/legal/legal_cloud_access_controller.h"
#include "application/services/legal/local_legal_acceptance_controller.h"
#include "application/services/library_access/library_access_controller.h"
#include "application/services/library_access/library_guarded_sync_access_token_provider.h"
#include "application/services/library_access/library_sync_binding_controller.h"
#include "application/services/library_wipe/local_whole_database_wipe_service.h"
#include "application/services/sync/disabled_foreground_sync_pull_coordinator.h"
#include "application/services/sync/disabled_foreground_sync_push_coordinator.h"
#include "application/services/sync/disabled_sync_orchestrator.h"
#include "application/services/sync/local_foreground_sync_pull_coordinator.h"
#include "application/services/sync/local_library_destructive_operation_guard.h"
#include "application/services/sync/local_library_sync_content_detector.h"
#include "application/services/sync/local_restore_reset_service.h"
#include "application/services/sync/local_sync_account_data_wipe_service.h"
#include "application/services/sync/local_sync_foreground_push_coordinator.h"
#include "application/services/sync/local_sync_orchestrator.h"
#include "application/services/sync/local_sync_pull_service.h"
#include "application/services/sync/local_sync_push_service.h"
#include "application/services/sync/local_sync_repair_service.h"
#include "application/services/sync/newest_commit_tracking_state_client.h"
#include "application/services/sync/preference_sync_device_id_provider.h"
#include "application/services/sync/session_backed_sync_push_context_provider.h"
#include "application/services/sync/session_sync_run_session.h"
#include "application/services/sync/stale_sync_generation_reload_service.h"
#include "application/services/sync/sync_activity_controller.h"
#include "application/services/sync/sync_safety_backup_notices.h"
#include "core/utils/app_logger.h"
#include "core/utils/async_gate.h"
#include "core/utils/exception_text.h"
#include "core/utils/unhandled_error_zone.h"
#include "infrastructure/network/account/http_auth_api_client.h"
#include "infrastructure/network/sync/http_sync_pull_transport.h"
#include "infrastructure/network/sync/http_sync_push_transport.h"
#include "infrastructure/network/sync/http_sync_restore_reset_client.h"
#include "infrastructure/network/sync/http_sync_state_bootstrap_client.h"
#include "infrastructure/preferences/shared_preferences_local_legal_acceptance_store.h"
#include "infrastructure/repositories/sync/library_sync_binding_repository.h"
#include "infrastructure/repositories/sync/local_library_operation_lock_repository.h"
#include "infrastructure/repositories/sync/sync_state_repository.h"
#include "infrastructure/secure_store/platform_secure_value_store.h"

#include <QEventLoop>
#include <QScopeGuard>

#include <chrono>

namespace quillory {

using namespace std::chrono_literals;

namespace {

// The signed-in account as the session manager knows it, asked only when somebody needs it.
class SessionAccountSource final : public CurrentAccountSource {
public:
    // Takes a function instead of the session manager, because calling sessions() here would build
    // the whole account session while the services are still being constructed.
    explicit SessionAccountSource(std::function<AuthSessionManager&()> sessions)
        : sessions_(std::move(sessions))
    {
    }
    std::optional<QString> currentAccountId() const override { return sessions_().accountId(); }

private:
    std::function<AuthSessionManager&()> sessions_;
};

} // namespace

// Built together at the first look-up, in dependency order, and destroyed in reverse.
struct StorageAccountServices::AccountSession {
    // Null when there is no usable account address and no replacement client; the session manager
    // is handed the plain pointer, null included.
    std::unique_ptr<AuthApiClient> client;
    // Nearly everything below holds a reference to this or to the binding, so both have to stay
    // above their users: members are destroyed from the bottom up.
    std::unique_ptr<AuthSessionManager> sessions;
    std::unique_ptr<LibrarySyncBindingRepository> bindingRows;
    std::unique_ptr<LibrarySyncBindingController> binding;
    std::unique_ptr<SessionBackedSyncPushContextProvider> pushContext;
    std::unique_ptr<LibraryAccessController> access;
    std::unique_ptr<LibraryGuardedSyncAccessTokenProvider> tokens;
    std::unique_ptr<LegalCloudAccessController> legal;
    // Absent, with the disabled coordinator, when the build has no push address.
    std::unique_ptr<HttpSyncPushTransport> pushTransport;
    std::unique_ptr<LocalSyncPushService> push;
    // Set on both paths, as the real or the disabled coordinator, so foregroundPush() and the
    // orchestrator dereference it unchecked. The same holds for foregroundPull.
    std::unique_ptr<ForegroundSyncPushCoordinator> foregroundPush;
    // Absent, with the disabled coordinator, when the build has no pull address.
    std::unique_ptr<HttpSyncPullTransport> pullTransport;
    std::unique_ptr<LocalSyncPullService> pull;
    std::unique_ptr<ForegroundSyncPullCoordinator> foregroundPull;
    // Absent when the build has no sync state address; every state request goes through the
    // tracker, which the pulls ask for the server's newest commit.
    std::unique_ptr<HttpSyncStateBootstrapClient> httpStateClient;
    std::unique_ptr<NewestCommitTrackingStateClient> stateClient;
    // From here down the members stay null when stateClient is null, because
    // buildSyncOrchestrator() returns before making them.
    std::unique_ptr<SessionSyncRunSession> runSession;
    std::unique_ptr<SyncStateRepository> syncStates;
    std::unique_ptr<LocalLibrarySyncContentDetector> content;
    // Absent when the build has no restore/reset address.
    std::unique_ptr<HttpSyncRestoreResetClient> restoreClient;
    std::unique_ptr<LocalRestoreResetService> restoreReset;
    // Absent without a pull address or the scope's safety backups.
    std::unique_ptr<HttpSyncPullTransport> reloadPullTransport;
    std::unique_ptr<LocalSyncPullService> reloadPull;
    std::unique_ptr<StaleSyncGenerationReloadService> reload;
    std::unique_ptr<LocalSyncRepairService> repair;
    std::unique_ptr<LocalSyncOrchestrator> orchestrator;
};

// Members are initialised in the order the class declares them, not the order written here.
// Several initialisers dereference earlier ones (secureValues_ for the session store,
// libraryLocks_ for the guard, the guard for both wipes), so the declarations must keep that order
// too.
StorageAccountServices::StorageAccountServices(SyncServerAddresses addresses, Collaborators collaborators)
    : addresses_(std::move(addresses))
    , collaborators_(collaborators)
    , deviceIds_(std::make_unique<PreferenceSyncDeviceIdProvider>(collaborators.idGenerator, collaborators.preferences))
    , secureValues_(std::make_unique<PlatformSecureValueStore>(collaborators.logger))
    , sessionStore_(std::make_unique<PersistentAuthSessionStore>(*secureValues_, collaborators.preferences,
                                                                 addresses_.authSessionKeyNamespace()))
    , localLegalAcceptanceStore_(
          std::make_unique<SharedPreferencesLocalLegalAcceptanceStore>(collaborators.preferences))
    , localLegalAcceptance_(
          std::make_unique<LocalLegalAcceptanceController>(*localLegalAcceptanceStore_, collaborators.clock))
    , libraryLocks_(std::make_unique<LocalLibraryOperationLockRepository>(collaborators.database))
    , destructiveGuard_(
          std::make_unique<LocalLibraryDestructiveOperationGuard>(collaborators.restoreResetMarkers, *libraryLocks_))
    // The session and the binding are looked up when a wipe runs, so that building the wipes
    // brings no account session into being.
    , accountDataWipe_(std::make_unique<LocalSyncAccountDataWipeService>(LocalSyncAccountDataWipeService::Collaborators{
          .database = collaborators.database,
          .libraryOperations = collaborators.libraryOperations,
          .guard = *destructiveGuard_,
          .deviceIds = *deviceIds_,
          .clearLocalSession = [this]() -> QCoro::Task<> { co_await sessions().clearLocalSession(); },
          .recheckBinding = [this]() -> QCoro::Task<> { co_await binding().recheck(); },
      }))
    , wholeLibraryWipe_(std::make_unique<LocalWholeDatabaseWipeService>(LocalWholeDatabaseWipeService::Collaborators{
          .database = collaborators.database,
          .libraryOperations = collaborators.libraryOperations,
          .guard = *destructiveGuard_,
          .deletePurge = collaborators.deletePurge,
          .clock = collaborators.clock,
          .recheckBinding = [this]() -> QCoro::Task<> { co_await binding().recheck(); },
          // Inside the whole wipe's own queued operation, so it runs at once.
          .wipeAccountData = [this](LibraryOperationContext operation) -> QCoro::Task<> {
              co_await accountDataWipe_->wipe(std::move(operation));
          },
      }))
    , syncActivity_(std::make_unique<SyncActivityController>())
    , syncSafetyBackupNotices_(std::make_unique<SyncSafetyBackupNotices>())
    , disabledOrchestrator_(std::make_unique<DisabledSyncOrchestrator>())
    , currentAccount_(std::make_unique<SessionAccountSource>([this]() -> AuthSessionManager& { return sessions(); }))
{
    // Asks for the identifier once up front, so that a failure to store it is logged here as a
    // warning. The services are still built without it.
    try {
        deviceIds_->getDeviceId();
    } catch (...) {
        collaborators.logger.warning(QStringLiteral("sync device identifier could not be stored"),
                                     QStringLiteral("sync"), LogDetails::object(),
                                     exceptionText(std::current_exception()));
    }
}

// Chooses the client in a fixed order: a replacement first, then one for the configured addresses,
// otherwise null. An address that throws ends up as null, just like one that is not set.
std::unique_ptr<AuthApiClient> StorageAccountServices::buildAccountClient()
{
    // The replacement is moved out, so it serves one account session and replacementClient_ is
    // null afterwards.
    if (replacementClient_) {
        return std::move(replacementClient_);
    }
    std::optional<AuthApiEndpoints> endpoints;
    try {
        endpoints = addresses_.authApiEndpoints();
    } catch (...) {
        // An invalid address is reported where the library opens; nobody signs in meanwhile.
    }
    if (!endpoints) {
        return nullptr;
    }
    return std::make_unique<HttpAuthApiClient>(collaborators_.http, *endpoints, 10s, collaborators_.timers);
}

// Returns the one account session, building it on the first call. That call also starts the
// restores and the access refresh, so even a plain look-up such as sessions() can set work going;
// later calls only return the object.
StorageAccountServices::AccountSession& StorageAccountServices::accountSession()
{
    if (accountSession_) {
        return *accountSession_;
    }
    // Built in a local and stored at the end: if a constructor throws, accountSession_ stays null,
    // the finished parts are destroyed and the next look-up starts over.
    auto made = std::make_unique<AccountSession>();
    made->client = buildAccountClient();
    made->sessions = std::make_unique<AuthSessionManager>(made->client.get(), *deviceIds_, *sessionStore_,
                                                          collaborators_.logger, collaborators_.clock);
    made->bindingRows = std::make_unique<LibrarySyncBindingRepository>(collaborators_.database);
    made->binding =
        std::make_unique<LibrarySyncBindingController>(*made->bindingRows, *made->sessions, collaborators_.clock);
    made->pushContext =
        std::make_unique<SessionBackedSyncPushContextProvider>(*made->sessions, *made->binding, *deviceIds_);
    made->access = std::make_unique<LibraryAccessController>(*made->binding, *made->sessions);
    made->tokens = std::make_unique<LibraryGuardedSyncAccessTokenProvider>(*made->sessions, *made->binding);
    made->legal =
        std::make_unique<LegalCloudAccessController>(*made->sessions, *localLegalAcceptance_, collaborators_.clock);
    // The order matters. The pull takes the state client's pointer, and the orchestrator takes the
    // state client and both foreground coordinators, so each has to be in place before the call
    // that reads it.
    buildStateClient(*made);
    buildForegroundPush(*made);
    buildForegroundPull(*made);
    buildSyncOrchestrator(*made);
    // Stored before any restore starts. Work that calls back into sessions() or binding() then
    // finds this session; with the member still null it would build a second one.
    accountSession_ = std::move(made);

    AccountSession& session = *accountSession_;
    AppLogger& logger = collaborators_.logger;
    // Failures of these show in the access state; the log keeps what nobody else reports.
    const auto report = [&logger](std::exception_ptr error) { UnhandledErrorZone::report(error, logger); };
    startedWork_.track(session.sessions->restore(), report);
    // The empty handler drops a failed binding restore on purpose, while the calls before and
    // after it report theirs to the log.
    startedWork_.track(session.binding->restore(), [](std::exception_ptr) {});
    startedWork_.track(session.access->refresh(), report);
    return session;
}

// Makes the push chain from the bottom up: transport, service, coordinator. Needs tokens,
// pushContext and legal to be set in the session already.
void StorageAccountServices::buildForegroundPush(AccountSession& session)
{
    std::optional<QUrl> pushUri;
    try {
        pushUri = addresses_.syncPushUri();
    } catch (...) {
        // Reported where the library opens, like the account service's addresses.
    }
    // Reached with no value both when the address is not set and when reading it threw; either way
    // pushing is switched off and the rest of the session is still built.
    if (!pushUri) {
        session.foregroundPush = std::make_unique<DisabledForegroundSyncPushCoordinator>();
        return;
    }
    session.pushTransport = std::make_unique<HttpSyncPushTransport>(collaborators_.http, *pushUri, *session.tokens, 10s,
                                                                    collaborators_.timers);
    session.push = std::make_unique<LocalSyncPushService>(collaborators_.database, collaborators_.deletePurge,
                                                          *session.pushTransport, collaborators_.idGenerator,
                                                          collaborators_.clock);
    session.foregroundPush = std::make_unique<LocalSyncForegroundPushCoordinator>(*session.push, *session.pushContext,
                                                                                  *session.tokens, *session.legal);
}

// The counterpart of buildForegroundPush(), with one more precondition: buildStateClient() must
// have run, since its result is copied into the safeguards below.
void StorageAccountServices::buildForegroundPull(AccountSession& session)
{
    std::optional<QUrl> pullUri;
    try {
        pullUri = addresses_.syncPullUri();
    } catch (...) {
        // Reported where the library opens, like the account service's addresses.
    }
    if (!pullUri) {
        session.foregroundPull = std::make_unique<DisabledForegroundSyncPullCoordinator>();
        return;
    }
    session.pullTransport = std::make_unique<HttpSyncPullTransport>(collaborators_.http, *pullUri, *session.tokens, 10s,
                                                                    collaborators_.timers);
    // Both pointers are read once, here. The state client may be null when there is no state
    // address, and safetyBackups_ is passed as it stands at this moment, so a value set after the
    // first look-up does not reach this pull.
    session.pull = std::make_unique<LocalSyncPullService>(
        collaborators_.database, *session.pullTransport, collaborators_.deletePurge, collaborators_.idGenerator,
        collaborators_.clock, LocalSyncPullService::MonotonicClock{},
        LocalSyncPullService::Safeguards{.newestCommits = session.stateClient.get(),
                                         .safetyBackups = safetyBackups_,
                                         .safetyBackupNotices = syncSafetyBackupNotices_.get()});
    session.foregroundPull = std::make_unique<LocalForegroundSyncPullCoordinator>(*session.pull, *session.pushContext,
                                                                                  *session.tokens, *session.legal);
}

// Without a state address both client members stay null. That single fact later decides that there
// is no repair and no real orchestrator, even when push and pull have addresses.
void StorageAccountServices::buildStateClient(AccountSession& session)
{
    const std::optional<QUrl> stateUri = syncStateUri();
    if (!stateUri) {
        return;
    }
    // The server's state is read with the signed-in account's own token, whatever the library's
    // binding: the run compares the two only after it, and tells a library bound to another
    // account apart from a failure.
    session.httpStateClient = std::make_unique<HttpSyncStateBootstrapClient>(
        collaborators_.http, *stateUri, *session.sessions, 10s, collaborators_.timers);
    // Wraps the HTTP client by reference. Pull, repair and restore are given this wrapper and not
    // the client inside it, so that it sees their requests as well.
    session.stateClient = std::make_unique<NewestCommitTrackingStateClient>(*session.httpStateClient);
}

// Fills in what a full sync run needs, and only when the server's state can be read. When it
// returns early, orchestrator stays null and syncOrchestrator() falls back to the disabled one.
void StorageAccountServices::buildSyncOrchestrator(AccountSession& session)
{
    if (!session.stateClient) {
        return;
    }
    session.runSession = std::make_unique<SessionSyncRunSession>(*session.sessions, *session.binding);
    session.syncStates = std::make_unique<SyncStateRepository>(collaborators_.database, collaborators_.clock);
    session.content = std::make_unique<LocalLibrarySyncContentDetector>(collaborators_.database);
    // Has to stand between the lines around it: the reload made inside needs syncStates, and the
    // orchestrator below reads restoreReset and repair, which this call sets.
    buildRepair(session);
    // Parts passed with * exist whenever this line is reached. Of those passed with get(),
    // restoreReset is null when there is no restore address; stateClient and repair are set by
    // now.
    session.orchestrator = std::make_unique<LocalSyncOrchestrator>(LocalSyncOrchestrator::Collaborators{
        .session = *session.runSession,
        .content = *session.content,
        .syncStates = *session.syncStates,
        .pushContext = *session.pushContext,
        .push = *session.foregroundPush,
        .pull = *session.foregroundPull,
        .stateClient = session.stateClient.get(),
        .markers = collaborators_.restoreResetMarkers,
        .restoreReset = session.restoreReset.get(),
        .repair = session.repair.get(),
        .activity = *syncActivity_,
        .legal = *session.legal,
        .libraryOperations = collaborators_.libraryOperations,
    });
}

// Makes up to three parts: the restore/reset service when its address is known, the reload when a
// pull address and safety backups exist, and the repair service in every case. Its caller has
// already checked stateClient, which is dereferenced here.
void StorageAccountServices::buildRepair(AccountSession& session)
{
    std::optional<QUrl> restoreUri;
    try {
        restoreUri = addresses_.restoreResetStartUri();
    } catch (...) {
        // Reported where the library opens, like the account service's addresses.
    }
    if (restoreUri) {
        // Like the state client, with the signed-in account's own token; each of its requests may
        // take 20 s, since a baseline chunk carries a hundred whole prompts.
        session.restoreClient = std::make_unique<HttpSyncRestoreResetClient>(
            collaborators_.http, *restoreUri, *session.sessions, 20s, collaborators_.timers);
        session.restoreReset = std::make_unique<LocalRestoreResetService>(LocalRestoreResetService::Collaborators{
            .database = collaborators_.database,
            .ids = collaborators_.idGenerator,
            .markers = collaborators_.restoreResetMarkers,
            .restoreClient = *session.restoreClient,
            .stateClient = *session.stateClient,
            .clock = collaborators_.clock,
        });
    }
    // pullTransport exists only if syncPullUri() gave an address earlier in this same build, which
    // is why the next statement dereferences that address without a check or a try block.
    if (session.pullTransport && safetyBackups_ != nullptr) {
        session.reloadPullTransport = std::make_unique<HttpSyncPullTransport>(
            collaborators_.http, *addresses_.syncPullUri(), *session.tokens, 10s, collaborators_.timers);
        // The reload empties the library after a backup of its own: its pull needs none.
        session.reloadPull = std::make_unique<LocalSyncPullService>(
            collaborators_.database, *session.reloadPullTransport, collaborators_.deletePurge,
            collaborators_.idGenerator, collaborators_.clock, LocalSyncPullService::MonotonicClock{},
            LocalSyncPullService::Safeguards{.newestCommits = session.stateClient.get()});
        // These name the heap objects themselves, not the unique_ptrs or the session parameter.
        // The lambdas below capture them by reference and keep working after this function returns
        // and the session has been moved into accountSession_.
        LocalSyncPullService& pull = *session.reloadPull;
        LibrarySyncBindingController& binding = *session.binding;
        session.reload =
            std::make_unique<StaleSyncGenerationReloadService>(StaleSyncGenerationReloadService::Collaborators{
                .safetyBackups = *safetyBackups_,
                .syncStates = *session.syncStates,
                .wipeLibraryKeepingSession = [this](LibraryOperationContext operation) -> QCoro::Task<> {
                    // The caller's operation context is passed on, so the wipe runs as part of the
                    // reload's operation instead of starting one of its own.
                    co_await wholeLibraryWipe_->wipe(true, std::move(operation));
                },
                .ensureBoundToCurrentSession = [&binding]() -> QCoro::Task<> {
                    co_await binding.ensureBoundToCurrentSessionIfNeeded();
                },
                .pullAllChanges = [&pull](SyncPushContext context, qint64 pageLimit) -> QCoro::Task<> {
                    // Account and device come from the context the reload hands in, not from a
                    // fresh look-up, so all pages are asked for under the same identity.
                    co_await pull.pullChanges(context.accountId, pageLimit, context.deviceId,
                                              context.deviceDisplayName);
                },
                .logger = collaborators_.logger,
            });
    }
    // Always made, even with nothing optional behind it: restoreReset and reload may each be null,
    // so with neither a restore address nor safety backups it gets two null pointers.
    session.repair = std::make_unique<LocalSyncRepairService>(LocalSyncRepairService::Collaborators{
        .database = collaborators_.database,
        .markers = collaborators_.restoreResetMarkers,
        .contexts = *session.pushContext,
        .ids = collaborators_.idGenerator,
        .restoreReset = session.restoreReset.get(),
        .stateClient = session.stateClient.get(),
        .reload = session.reload.get(),
    });
}

// Turns an invalid address into no address. It is read while the session is built and again at
// each syncOrchestrator() call, so replaced addresses count from the next call on.
std::optional<QUrl> StorageAccountServices::syncStateUri() const
{
    try {
        return addresses_.syncStateUri();
    } catch (...) {
        // Reported where the library opens, like the account service's addresses.
        return std::nullopt;
    }
}

// Checks the address before touching accountSession(), so a build without sync gets the disabled
// orchestrator without an account session being made. The answer can change when addresses are
// replaced, so it should not be kept across such a change.
SyncOrchestrator& StorageAccountServices::syncOrchestrator()
{
    // The account session is built once, with the addresses of that moment; addresses replaced
    // afterwards (tests do) may name a state address that session never had an orchestrator for.
    if (syncStateUri()) {
        if (LocalSyncOrchestrator* orchestrator = accountSession().orchestrator.get()) {
            return *orchestrator;
        }
    }
    return *disabledOrchestrator_;
}

// Like the look-ups below, this may build the account session as a side effect. The reference
// points into that session and is valid until these services are destroyed.
AuthSessionManager& StorageAccountServices::sessions()
{
    return *accountSession().sessions;
}

LibrarySyncBindingController& StorageAccountServices::binding()
{
    return *accountSession().binding;
}

// A replacement is returned before accountSession() is reached, so with one in place this look-up
// builds no session and starts no restore.
LibraryAccessSource& StorageAccountServices::libraryAccess()
{
    if (replacementAccess_) {
        return *replacementAccess_;
    }
    return *accountSession().access;
}

LibraryGuardedSyncAccessTokenProvider& StorageAccountServices::syncAccessTokens()
{
    return *accountSession().tokens;
}

SyncPushContextProvider& StorageAccountServices::syncPushContext()
{
    return *accountSession().pushContext;
}

LegalCloudAccessController& StorageAccountServices::legalCloudAccess()
{
    return *accountSession().legal;
}

ForegroundSyncPushCoordinator& StorageAccountServices::foregroundPush()
{
    return *accountSession().foregroundPush;
}

// Returns a token that keeps startedWork_ busy for as long as a copy of it lives. It holds a null
// pointer and therefore tests false even while the hold is active; only its lifetime counts.
std::shared_ptr<void> StorageAccountServices::holdWork()
{
    // A stand-in is counted until the hold goes; the work's failure stays its caller's.
    const std::shared_ptr<AsyncGate> ended = AsyncGate::create();
    // The gate is a parameter and not a capture: a coroutine copies its parameters into its own
    // frame, while captures would go with this temporary lambda, before the wait has ended.
    startedWork_.track([](std::shared_ptr<AsyncGate> gate) -> QCoro::Task<> { co_await gate->wait(); }(ended), {});
    // A shared_ptr built with a deleter runs it even for a null pointer, once, when the last copy
    // goes. That opens the gate, the tracked wait finishes and the count drops.
    return std::shared_ptr<void>(nullptr, [ended](void*) { ended->open(); });
}

QCoro::Task<> StorageAccountServices::signIn(QString email, QString password)
{
    // Lives in the coroutine's frame, so the destructor's wait covers the whole login. It is
    // released when the login returns and also when it throws, and the exception still reaches the
    // caller.
    const std::shared_ptr<void> hold = holdWork();
    co_await sessions().login(std::move(email), std::move(password));
}

void StorageAccountServices::replaceLibraryAccess(std::unique_ptr<LibraryAccessSource> access)
{
    // Any earlier replacement is destroyed here, so references obtained from libraryAccess() while
    // it was in place end with it.
    replacementAccess_ = std::move(access);
}

// Affects what is read afterwards. An account session already built keeps its clients and their
// old addresses, and the session store keeps the key namespace it was constructed with. If the new
// addresses have no state address, syncOrchestrator() answers with the disabled one although the
// session still holds a real one.
void StorageAccountServices::replaceAddresses(SyncServerAddresses addresses)
{
    addresses_ = std::move(addresses);
}

// Takes effect only before the first look-up that builds the account session; after that the
// client is stored but nothing fetches it.
void StorageAccountServices::replaceAccountClient(std::unique_ptr<AuthApiClient> client)
{
    replacementClient_ = std::move(client);
}

// Blocks the caller but keeps events flowing through a nested loop, which the running sync needs
// in order to finish. Other event handlers can therefore run during the wait. Returns at once when
// nothing is syncing.
void StorageAccountServices::waitUntilSyncIdle()
{
    if (syncActivity_->isSyncing()) {
        QEventLoop idle;
        // changed may fire while a sync is still going on, so the state is checked each time. With
        // the loop as context object, the connection ends with it and the captured reference
        // cannot outlive it.
        QObject::connect(syncActivity_.get(), &SyncActivityController::changed, &idle, [&idle, this] {
            if (!syncActivity_->isSyncing()) {
                idle.quit();
            }
        });
        idle.exec();
    }
}

// Shuts down in stages: wait for the sync run, stop the controllers, wait for the work they had
// started, and only then let the members be destroyed. If no account session was ever built, only
// the first stage applies, and none is built just to be torn down.
StorageAccountServices::~StorageAccountServices()
{
    // A sync run started by a view that has gone still uses the session and the library: it ends
    // (its requests time out at the latest) before they go.
    waitUntilSyncIdle();
    if (accountSession_) {
        // Nothing notifies any more and every running step stops at its next check; the reads
        // already issued finish before the controllers and the library go.
        accountSession_->access->dispose();
        // Goes from user to used, the reverse of how they were built: access refers to the binding
        // and the sessions, and the binding refers to the sessions.
        accountSession_->binding->dispose();
        accountSession_->sessions->dispose();
        // Covers the restores, the refresh and any hold from holdWork(). A hold that is never let
        // go would keep this wait from ending, so its owner must not depend on this destructor to
        // release it.
        if (startedWork_.runningCount() > 0) {
            QCoro::waitFor(startedWork_.waitUntilIdle());
        }
        // Access is waited for separately, since it can have work of its own that startedWork_
        // does not count.
        QCoro::waitFor(accountSession_->access->waitUntilIdle());
    }
}

} // namespace quillory
