/*
 * Composes the account side of the program from its own controllers, with a loopback service, a
 * fake keyring and a temporary preferences file standing in for the outside world. start() builds
 * one run from the bottom up: the HTTP client feeds the session manager, on which the library
 * binding, access, guarded tokens and legal gate rest. The stores, server and clock belong to the
 * fixture and outlast each run, which is how a session passes from one run to the next. A run
 * refers to them, so it must be gone before the fixture is.
 */
#pragma once

#include "application/services/account/auth_session_manager.h"
#include "application/services/account/persistent_auth_session_store.h"
#include "application/services/legal/legal_cloud_access_controller.h"
#include "application/services/legal/local_legal_acceptance_controller.h"
#include "application/services/library_access/library_access_controller.h"
#include "application/services/library_access/library_guarded_sync_access_token_provider.h"
#include "application/services/library_access/library_sync_binding_controller.h"
#include "application/services/sync/sync_device_id_provider.h"
#include "application/services/sync_config/sync_server_addresses.h"
#include "core/utils/app_logger.h"
#include "infrastructure/network/account/http_auth_api_client.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/preferences/shared_preferences_local_legal_acceptance_store.h"
#include "infrastructure/repositories/sync/library_sync_binding_repository.h"
#include "infrastructure/secure_store/platform_secure_value_store.h"
#include "support/fake_secure_store_backend.h"
#include "support/loopback_sync_server.h"
#include "support/recording_app_log_sink.h"
#include "support/run_to_completion.h"
#include "support/test_library_database.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace quillory::testing {

// Every run reports the same id, so a second run counts as the same device. Clearing does nothing,
// so the id stays the same afterwards too.
class FixedDeviceIds final : public SyncDeviceIdProvider {
public:
    QString getDeviceId() override { return QStringLiteral("device-abc"); }
    void clearStoredDeviceId() override {}
};

// The account session, the library's binding and access, the guarded tokens and the legal gate of
// one run of the program, as the storage scope composes them, against the loopback account service.
// A second run on the same stores is what the next start of the program finds.
class AccountSessionFixture : public ::testing::Test {
protected:
    // The members stand in order of dependence, each built from those above it. Destruction runs
    // the other way, so users go before what they use; keep that order when adding one.
    struct Run {
        std::unique_ptr<HttpAuthApiClient> client;
        std::unique_ptr<AuthSessionManager> sessions;
        std::unique_ptr<LibrarySyncBindingController> binding;
        std::unique_ptr<LibraryAccessController> access;
        std::unique_ptr<LibraryGuardedSyncAccessTokenProvider> tokens;
        std::unique_ptr<LegalCloudAccessController> legal;

        ~Run()
        {
            // Disposal goes from the dependents down to the sessions they rely on. The wait comes
            // last but still inside the destructor body, while all members exist, so work in
            // flight cannot resume on a destroyed object. The pointers are used unchecked: a Run
            // must be fully composed, as start() does.
            access->dispose();
            binding->dispose();
            sessions->dispose();
            runToCompletion(access->waitUntilIdle());
        }
    };

    AccountSessionFixture()
    {
        // The sink is attached before the logger starts, so entries from its initialization on can
        // reach entries_.
        entries_ = RecordingAppLogSink::attachTo(logger_);
        QCoro::waitFor(logger_.initialize());
    }

    // The store is held by reference, so a store made by a test must be declared before the run
    // that uses it.
    std::unique_ptr<Run> start(PersistentAuthSessionStore& store)
    {
        auto run = std::make_unique<Run>();
        const auto endpoints =
            SyncServerAddresses(SyncBuildSettings{.pushUrl = server_.pushUrl().toString()}).authApiEndpoints();
        // The endpoints are derived from the server's push address, which is set here, hence the
        // unchecked dereference. The limit of 2000 ms bounds how long a test waits for a service
        // that does not answer.
        run->client = std::make_unique<HttpAuthApiClient>(http_, *endpoints, std::chrono::milliseconds(2000));
        // The client goes in as a pointer because null is a valid value there: it stands for a
        // build without an account service.
        run->sessions = std::make_unique<AuthSessionManager>(run->client.get(), deviceIds_, store, logger_, clock());
        run->binding = std::make_unique<LibrarySyncBindingController>(bindingRows_, *run->sessions, clock());
        run->access = std::make_unique<LibraryAccessController>(*run->binding, *run->sessions);
        run->tokens = std::make_unique<LibraryGuardedSyncAccessTokenProvider>(*run->sessions, *run->binding);
        run->legal = std::make_unique<LegalCloudAccessController>(*run->sessions, localLegal_, clock());
        return run;
    }
    std::unique_ptr<Run> start() { return start(store_); }

    // A verified account on the server; with `acceptLegal` its owner accepted the documents when
    // registering.
    void registerAccount(const QString& email, bool acceptLegal = true)
    {
        // This run ends with the function and leaves no session behind, but its requests stay in
        // the server's log.
        auto run = start();
        runToCompletion(run->sessions->registerAccount(
            email, password(), QStringLiteral("Name of ") + email,
            acceptLegal ? std::optional(run->sessions->currentLegalAcceptancePayload()) : std::nullopt));
        // The code is taken straight from the server, in place of the mail a user would read.
        runToCompletion(run->sessions->confirmEmailVerification(server_.verificationCodeFor(email), email));
    }

    static QString password() { return QStringLiteral("correct horse battery"); }

    ManualClock& clock() { return library_.clock(); }
    // Counts since the last clearRequests(); method and path must both match exactly.
    int requestsTo(const QByteArray& method, const QByteArray& path) const
    {
        int count = 0;
        for (const auto& request : server_.http().requests()) {
            count += request.method == method && request.path() == path ? 1 : 0;
        }
        return count;
    }
    // Reads the stored row itself, not a controller's view of it, so a test can check what was
    // really persisted.
    std::optional<LibrarySyncBinding> bindingRow() { return runToCompletion(bindingRows_.readBinding()); }

    // Comes first because the server, the binding rows and the legal controller are built from its
    // clock or database, and members are initialized in order of declaration.
    TestLibraryDatabase library_;
    LoopbackSyncServer server_{0, library_.clock()};
    QNetworkAccessManager http_;
    QTemporaryDir directory_;
    QString preferencesPath_ = directory_.filePath(QStringLiteral("preferences.json"));
    JsonFilePreferenceStore preferences_{preferencesPath_};
    AppLogger logger_;
    std::shared_ptr<std::vector<AppLogEntry>> entries_;
    // Kept for looking into the keyring and making it fail. secureValues_ takes ownership just
    // below, so this pointer must not be deleted.
    FakeSecureStoreBackend* backend_ = new FakeSecureStoreBackend;
    PlatformSecureValueStore secureValues_{std::unique_ptr<SecureStoreBackend>(backend_), logger_};
    PersistentAuthSessionStore store_{secureValues_, preferences_};
    FixedDeviceIds deviceIds_;
    LibrarySyncBindingRepository bindingRows_{library_.database()};
    SharedPreferencesLocalLegalAcceptanceStore legalRecords_{preferences_};
    LocalLegalAcceptanceController localLegal_{legalRecords_, library_.clock()};
};

} // namespace quillory::testing
