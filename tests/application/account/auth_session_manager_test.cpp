/*
 * Tests the session manager without a network: a scripted client answers login and refresh, while
 * the real session store writes to a fake keyring and a temporary preferences file. A call on the
 * manager reaches the client, which records its arguments and runs the answer the test has set;
 * the resulting session then goes to the store. Tests read the outcome from the manager, the
 * client's records and the two stores. Another manager on the same stores plays the next run of
 * the program. The clock starts at kNow, and the expiry dates are given relative to it.
 */
#include "application/services/account/auth_session_manager.h"

#include "application/services/account/persistent_auth_session_store.h"
#include "application/services/sync/sync_device_id_provider.h"
#include "core/utils/async_gate.h"
#include "infrastructure/network/account/auth_api_client.h"
#include "infrastructure/network/account/auth_api_exception.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/secure_store/platform_secure_value_store.h"
#include "support/fake_secure_store_backend.h"
#include "support/manual_clock.h"
#include "support/recording_app_log_sink.h"
#include "support/run_to_completion.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace quillory {
namespace {

using testing::runToCompletion;
using Json = nlohmann::ordered_json;

// An expiry of kNow + 3'600'000 is one hour later, which is the 09:00:00.000Z in the expected
// metadata.
constexpr qint64 kNow = 1'782'115'200'000; // 2026-06-22T08:00:00.000Z

// The account service as the manager sees it: login and refresh answer what the test sets, and
// may be held open on a gate to let calls overlap.
class FakeAuthApiClient final : public AuthApiClient {
public:
    // Without a co_ keyword in its body this is an ordinary function, so the error leaves the call
    // itself instead of waiting in the returned task.
    QCoro::Task<AuthRegistrationPayload> registerAccount(AuthRequestContext) override { throw unused(); }
    QCoro::Task<AuthSessionPayload> login(AuthRequestContext context) override
    {
        logins.push_back(context);
        // Copied before any wait, so a test can set another answer for the next login while this
        // one is held.
        const std::function<AuthSessionPayload()> answer = loginAnswer;
        // The gate is taken out of the member and therefore holds a single login; the next one
        // passes straight through. The local copy keeps the gate alive during the wait.
        if (const auto gate = loginHold; gate) {
            loginHold.reset();
            co_await gate->wait();
        }
        co_return answer();
    }
    QCoro::Task<AuthSessionPayload> refresh(QString refreshToken) override
    {
        // Recorded before the wait, so a refresh that is still held already counts.
        refreshTokens.push_back(refreshToken);
        const std::function<AuthSessionPayload()> answer = refreshAnswer;
        // Unlike the login's gate this one stays in place, so every later refresh waits on the
        // same gate.
        if (const auto gate = refreshHold; gate) {
            co_await gate->wait();
        }
        // An answer that throws makes the task fail, which is how the tests play refusals and
        // time-outs.
        co_return answer();
    }
    QCoro::Task<> logout(QString refreshToken) override
    {
        revokedTokens.push_back(refreshToken);
        co_return;
    }
    QCoro::Task<EmailVerificationPayload> confirmEmailVerification(QString, QString) override { throw unused(); }
    QCoro::Task<EmailVerificationPayload> resendEmailVerification(QString) override { throw unused(); }
    QCoro::Task<PasswordResetPayload> requestPasswordReset(QString) override { throw unused(); }
    QCoro::Task<PasswordResetPayload> confirmPasswordReset(QString, QString, QString) override { throw unused(); }
    QCoro::Task<LegalDocumentStatusPayload> legalStatus(QString) override { throw unused(); }
    QCoro::Task<LegalAcceptanceResponsePayload> acceptLegalDocuments(LegalAcceptancePayload, QString) override
    {
        throw unused();
    }
    QCoro::Task<AccountDeletionRequestResponsePayload> requestAccountDeletion(QString,
                                                                              AccountDeletionRequestPayload) override
    {
        throw unused();
    }

    // Both answers must be set before a call, since an empty std::function throws when run; the
    // fixture's constructor sets them.
    std::function<AuthSessionPayload()> loginAnswer;
    std::function<AuthSessionPayload()> refreshAnswer;
    std::shared_ptr<AsyncGate> loginHold;
    std::shared_ptr<AsyncGate> refreshHold;
    std::vector<AuthRequestContext> logins;
    QStringList refreshTokens;
    QStringList revokedTokens;

private:
    // Thrown by the operations these tests have no script for, so an unexpected call fails loudly
    // instead of returning an empty payload.
    static StateError unused() { return StateError(QStringLiteral("not used by these tests")); }
};

class FixedDeviceIds final : public SyncDeviceIdProvider {
public:
    QString getDeviceId() override { return QStringLiteral("device-abc"); }
    void clearStoredDeviceId() override {}
};

// The suffix shows which answer a token came from: "login" gives access-login and refresh-login.
// Without an expiry the payload leaves open how long the access token lasts. The blanks in the
// email are deliberate: userEmail() must trim them, while the stored metadata keeps them.
AuthSessionPayload sessionPayload(const QString& suffix, std::optional<qint64> accessExpiryMs)
{
    return AuthSessionPayload{
        .accessToken = QStringLiteral("access-") + suffix,
        .refreshToken = QStringLiteral("refresh-") + suffix,
        .accessTokenExpiresAt =
            accessExpiryMs ? std::optional(QDateTime::fromMSecsSinceEpoch(*accessExpiryMs, Qt::UTC)) : std::nullopt,
        .refreshTokenExpiresAt = std::nullopt,
        .user = {{"id", "user-1"}, {"email", " ada@example.org "}},
        .account = {{"id", "account-1"}, {"name", "Ada"}},
        .device = {{"id", "record-1"}, {"clientDeviceId", "device-abc"}},
    };
}

class AuthSessionManagerTest : public ::testing::Test {
protected:
    AuthSessionManagerTest()
    {
        entries_ = testing::RecordingAppLogSink::attachTo(logger_);
        QCoro::waitFor(logger_.initialize());
        client_.loginAnswer = [] { return sessionPayload(QStringLiteral("login"), kNow + 3'600'000); };
        // The number is read when the answer runs, after the client has recorded the call, so the
        // first refresh yields refreshed-1 and the second refreshed-2.
        client_.refreshAnswer = [this] {
            return sessionPayload(QStringLiteral("refreshed-%1").arg(client_.refreshTokens.size()), kNow + 3'600'000);
        };
    }

    // A null client makes a manager without an account service. All managers of a test add to the
    // same notification count, so it must be reset before a stretch that is measured.
    std::unique_ptr<AuthSessionManager> manager(AuthApiClient* client)
    {
        auto made = std::make_unique<AuthSessionManager>(client, deviceIds_, store_, logger_, clock_);
        QObject::connect(made.get(), &AuthSessionManager::changed, [this] { ++notifications_; });
        return made;
    }
    std::unique_ptr<AuthSessionManager> manager() { return manager(&client_); }

    // A manager of the next run that has signed in with an access token expiring at `accessExpiryMs`.
    std::unique_ptr<AuthSessionManager> signedIn(std::optional<qint64> accessExpiryMs)
    {
        // Replaces the login answer but leaves the refresh answer alone. In a loop the stores
        // still hold what the round before left; restore() reads that, and the login then
        // overwrites it.
        client_.loginAnswer = [accessExpiryMs] { return sessionPayload(QStringLiteral("login"), accessExpiryMs); };
        auto made = manager();
        runToCompletion(made->restore());
        // The blanks let a test see that the email is trimmed and the password is sent as typed.
        runToCompletion(made->login(QStringLiteral(" ada@example.org "), QStringLiteral(" secret ")));
        return made;
    }

    QTemporaryDir directory_;
    QString preferencesPath_ = directory_.filePath(QStringLiteral("preferences.json"));
    JsonFilePreferenceStore preferences_{preferencesPath_};
    AppLogger logger_;
    std::shared_ptr<std::vector<AppLogEntry>> entries_;
    // secureValues_ owns the backend; this pointer is for reading the stored values and setting a
    // failure, and must not be deleted.
    testing::FakeSecureStoreBackend* backend_ = new testing::FakeSecureStoreBackend;
    PlatformSecureValueStore secureValues_{std::unique_ptr<SecureStoreBackend>(backend_), logger_};
    PersistentAuthSessionStore store_{secureValues_, preferences_};
    testing::ManualClock clock_{kNow};
    FixedDeviceIds deviceIds_;
    FakeAuthApiClient client_;
    int notifications_ = 0;
};

TEST_F(AuthSessionManagerTest, SignInKeepsTheRefreshTokenInTheKeyringAndOnlyMetadataInThePreferences)
{
    auto sessions = signedIn(kNow + 3'600'000);

    EXPECT_EQ(sessions->status(), AuthSessionStatus::authenticated);
    EXPECT_EQ(sessions->persistenceStatus(), AuthSessionPersistenceStatus::available);
    EXPECT_EQ(sessions->accountId(), "account-1");
    EXPECT_EQ(sessions->userEmail(), "ada@example.org");
    EXPECT_EQ(sessions->accountName(), "Ada");
    EXPECT_EQ(sessions->clientDeviceId(), "device-abc");
    ASSERT_EQ(client_.logins.size(), 1u);
    EXPECT_EQ(client_.logins[0].email, "ada@example.org");
    EXPECT_EQ(client_.logins[0].password, " secret ");
    EXPECT_EQ(client_.logins[0].clientDeviceId, "device-abc");

    EXPECT_EQ(backend_->values.value("auth.refresh_token"), "refresh-login");
    // Comparing the dumped text pins the names, the order and the form of the dates. It also shows
    // that an unknown expiry is written as null rather than left out.
    const Json metadata = Json::parse(preferences_.getString("auth.session_metadata")->toStdString());
    EXPECT_EQ(metadata.dump(),
              R"({"accessTokenExpiresAt":"2026-06-22T09:00:00.000Z","refreshTokenExpiresAt":null,)"
              R"("user":{"id":"user-1","email":" ada@example.org "},"account":{"id":"account-1","name":"Ada"},)"
              R"("device":{"id":"record-1","clientDeviceId":"device-abc"}})");
    // The token has an hour left, so it is handed out as it is and no refresh is sent.
    EXPECT_EQ(runToCompletion(sessions->getAccessToken()), "access-login");
    EXPECT_TRUE(client_.refreshTokens.isEmpty());
}

TEST_F(AuthSessionManagerTest, ANamespaceSuffixesEveryStoredKey)
{
    PersistentAuthSessionStore namespaced(secureValues_, preferences_, QStringLiteral("ns"));
    // Made directly because manager() is tied to the store without a namespace.
    AuthSessionManager sessions(&client_, deviceIds_, namespaced, logger_, clock_);
    runToCompletion(sessions.login(QStringLiteral("ada@example.org"), QStringLiteral("pw")));

    EXPECT_EQ(backend_->values.keys(), QStringList{"auth.refresh_token.ns"});
    EXPECT_EQ(preferences_.keys(), QStringList{"auth.session_metadata.ns"});
    // Signing out has to use the suffixed keys as well, or the entries would stay behind.
    runToCompletion(sessions.logout());
    EXPECT_TRUE(backend_->values.isEmpty());
    EXPECT_TRUE(preferences_.keys().isEmpty());
}

TEST_F(AuthSessionManagerTest, TheNextRunIsSignedInWithoutAnAccessTokenAndRefreshesOnFirstUse)
{
    // The returned manager is destroyed at the end of this statement, like a program that is
    // closed without signing out. What remains is what the stores hold.
    signedIn(kNow + 3'600'000);
    notifications_ = 0;
    auto nextRun = manager();
    runToCompletion(nextRun->restore());

    EXPECT_EQ(nextRun->status(), AuthSessionStatus::authenticated);
    ASSERT_TRUE(nextRun->session());
    EXPECT_EQ(nextRun->session()->accessToken, std::nullopt);
    EXPECT_EQ(notifications_, 1);

    // Access tokens are not stored, so the restored session has none and must first trade in its
    // refresh token.
    EXPECT_EQ(runToCompletion(nextRun->getAccessToken()), "access-refreshed-1");
    EXPECT_EQ(client_.refreshTokens, QStringList{"refresh-login"});
    // The answer brought a new refresh token, which must replace the old one in the keyring;
    // otherwise the next run would offer the used one.
    EXPECT_EQ(backend_->values.value("auth.refresh_token"), "refresh-refreshed-1");
}

TEST_F(AuthSessionManagerTest, ConcurrentTokenRequestsShareOneRefresh)
{
    // The token expired a millisecond ago, so each request for it needs a refresh.
    auto sessions = signedIn(kNow - 1);
    client_.refreshHold = AsyncGate::create();

    // Each task runs at the call until it has to wait. The first one stops at the gate with its
    // refresh open, so the other two arrive while it is under way and must join it, even the
    // explicit refresh.
    auto first = sessions->getAccessToken();
    auto second = sessions->getAccessToken();
    auto third = sessions->refreshAccessToken();
    client_.refreshHold->open();

    EXPECT_EQ(runToCompletion(std::move(first)), "access-refreshed-1");
    EXPECT_EQ(runToCompletion(std::move(second)), "access-refreshed-1");
    EXPECT_EQ(runToCompletion(std::move(third)), "access-refreshed-1");
    EXPECT_EQ(client_.refreshTokens.size(), 1);
}

TEST_F(AuthSessionManagerTest, ATokenIsRefreshedUnlessItOutlivesTheMargin)
{
    // The margin lies between 20 and 40 seconds: a token with 40 left is used, one with 20 left is
    // replaced. Two calls per case show whether the refreshed token is then kept.
    struct Case {
        const char* name;
        std::optional<qint64> expiresInMs;
        int refreshesForTwoCalls;
    };
    const Case cases[] = {
        {"expires in 40 s: used", 40'000, 0},
        {"expires in 20 s: refreshed first", 20'000, 1},
        {"already expired", -1'000, 1},
        {"expiry unknown: refreshed on every call", std::nullopt, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The client is shared by all cases, so its count starts again in each round.
        client_.refreshTokens.clear();
        const std::optional<qint64> expiry = c.expiresInMs ? std::optional(kNow + *c.expiresInMs) : std::nullopt;
        auto sessions = signedIn(expiry);
        // A refreshed token lasts an hour, unless the server never says how long.
        const std::optional<qint64> refreshedExpiry = expiry ? std::optional(kNow + 3'600'000) : std::nullopt;
        client_.refreshAnswer = [=] { return sessionPayload(QStringLiteral("refreshed"), refreshedExpiry); };

        const auto token = runToCompletion(sessions->getAccessToken());
        // With 20 s left, the first call fetches a token good for an hour and this one reuses it,
        // making 1 refresh. With an unknown expiry the new token is unknown as well, so this call
        // refreshes again, making 2.
        runToCompletion(sessions->getAccessToken());

        EXPECT_EQ(token, c.refreshesForTwoCalls == 0 ? "access-login" : "access-refreshed");
        EXPECT_EQ(client_.refreshTokens.size(), c.refreshesForTwoCalls);
    }
}

TEST_F(AuthSessionManagerTest, OnlyARefusedRefreshErasesTheSession)
{
    struct Case {
        const char* name;
        std::optional<int> status;
        bool erases;
    };
    // 400, 401 and 403 are taken as a verdict on the refresh token itself. A server error, a rate
    // limit or no answer at all says nothing about the token, so the user stays signed in.
    const Case cases[] = {
        {"400", 400, true},  {"401", 401, true},  {"403", 403, true},
        {"500", 500, false}, {"429", 429, false}, {"time-out", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An unknown expiry makes the next getAccessToken() refresh, which is where the failure is
        // met.
        auto sessions = signedIn(std::nullopt);
        client_.refreshAnswer = [&]() -> AuthSessionPayload {
            throw AuthApiException(QStringLiteral("refused"), c.status);
        };

        // Both kinds of failure look the same to the caller: no token and no exception.
        EXPECT_EQ(runToCompletion(sessions->getAccessToken()), std::nullopt);

        EXPECT_EQ(sessions->status(), c.erases ? AuthSessionStatus::signedOut : AuthSessionStatus::authenticated);
        EXPECT_EQ(backend_->values.contains("auth.refresh_token"), !c.erases);
        EXPECT_EQ(preferences_.containsKey("auth.session_metadata"), !c.erases);
        // Asks the stores rather than the manager's memory: a session that was kept must restore,
        // and an erased one must not come back.
        auto nextRun = manager();
        runToCompletion(nextRun->restore());
        EXPECT_EQ(nextRun->status(), c.erases ? AuthSessionStatus::signedOut : AuthSessionStatus::authenticated);
    }
}

TEST_F(AuthSessionManagerTest, AnAnswerThatBreaksTheProtocolKeepsTheSession)
{
    auto sessions = signedIn(std::nullopt);
    // A malformed answer is a different exception type from a refused request. It must be caught
    // as well, and counts like an outage, not like a refusal.
    client_.refreshAnswer = []() -> AuthSessionPayload { throw FormatError(QStringLiteral("no accessToken")); };

    EXPECT_EQ(runToCompletion(sessions->refreshAccessToken()), std::nullopt);
    EXPECT_EQ(sessions->status(), AuthSessionStatus::authenticated);
}

TEST_F(AuthSessionManagerTest, ALogoutDuringARefreshStaysSignedOut)
{
    auto sessions = signedIn(std::nullopt);
    client_.refreshHold = AsyncGate::create();
    // Starts a refresh that stops at the gate, so the sign-out below overtakes it.
    auto token = sessions->getAccessToken();

    runToCompletion(sessions->logout());
    // The refresh now succeeds, but for a session that has ended. Its answer must be dropped;
    // storing it would sign the user in again behind their back.
    client_.refreshHold->open();

    EXPECT_EQ(runToCompletion(std::move(token)), std::nullopt);
    EXPECT_EQ(sessions->status(), AuthSessionStatus::signedOut);
    // The service is told to revoke the token the session held at sign-out.
    EXPECT_EQ(client_.revokedTokens, QStringList{"refresh-login"});
    EXPECT_TRUE(backend_->values.isEmpty());
    EXPECT_FALSE(preferences_.containsKey("auth.session_metadata"));
}

TEST_F(AuthSessionManagerTest, ASecondSignInSupersedesTheFirst)
{
    auto sessions = manager();
    client_.loginHold = AsyncGate::create();
    // The login clears the client's member when it takes the gate, so the test needs its own
    // pointer to open it later.
    const auto firstHold = client_.loginHold;
    auto first = sessions->login(QStringLiteral("ada@example.org"), QStringLiteral("pw"));
    // The first login has already copied its answer, so this one applies to the second login.
    client_.loginAnswer = [] { return sessionPayload(QStringLiteral("second"), kNow + 3'600'000); };
    auto second = sessions->login(QStringLiteral("ada@example.org"), QStringLiteral("pw"));
    // The first answer is released after the second sign-in has begun. It arrives late, must end
    // in an error, and must not overwrite refresh-second in the keyring.
    firstHold->open();

    try {
        runToCompletion(std::move(first));
        FAIL() << "the first sign-in succeeded";
    } catch (const AuthApiException& error) {
        EXPECT_EQ(error.code(), "auth_operation_superseded");
        EXPECT_EQ(error.message(), "This sign-in attempt is no longer active. Please try again.");
    }
    EXPECT_EQ(runToCompletion(std::move(second)).refreshToken, "refresh-second");
    EXPECT_EQ(backend_->values.value("auth.refresh_token"), "refresh-second");
}

TEST_F(AuthSessionManagerTest, AKeyringThatRefusesTheWriteGivesATemporarySession)
{
    auto sessions = manager();
    runToCompletion(sessions->restore());
    // Set after the restore, so the keyring fails at the write of the new session. This error is
    // read as a keyring that is unavailable: the session goes on in memory and is marked
    // temporary.
    backend_->failure =
        SecureStorePlatformFailure(QStringLiteral("Libsecret error"), QStringLiteral("Failed to unlock the keyring"));

    runToCompletion(sessions->login(QStringLiteral("ada@example.org"), QStringLiteral("pw")));

    EXPECT_EQ(sessions->status(), AuthSessionStatus::authenticated);
    EXPECT_EQ(sessions->persistenceStatus(), AuthSessionPersistenceStatus::temporary);
    EXPECT_EQ(runToCompletion(sessions->getAccessToken()), "access-login");
    // The keyring works again for the next run, so its being signed out shows that nothing was
    // stored, not that the keyring could not be read.
    backend_->failure.reset();
    auto nextRun = manager();
    runToCompletion(nextRun->restore());
    EXPECT_EQ(nextRun->status(), AuthSessionStatus::signedOut);
}

// Any other refusal of the keyring signs out again and says so, naming the machine as the
// platform does (this test runs on Linux).
TEST_F(AuthSessionManagerTest, AKeyringThatFailsTheWriteSignsOutInThePlatformsWords)
{
    auto sessions = manager();
    runToCompletion(sessions->restore());
    // The code differs from the unavailable keyring's, and so does the outcome: here the login
    // throws and no temporary session is kept.
    backend_->failure = SecureStorePlatformFailure(QStringLiteral("OtherError"), QStringLiteral("the write failed"));

    try {
        runToCompletion(sessions->login(QStringLiteral("ada@example.org"), QStringLiteral("pw")));
        ADD_FAILURE() << "the sign-in succeeded";
    } catch (const AuthApiException& error) {
        // This flag sets the case apart from a login the service refused, since here the service
        // did accept it.
        EXPECT_TRUE(error.isSessionPersistenceFailure());
        EXPECT_EQ(error.message(), "You signed in, but the app could not securely save your session on this computer. "
                                   "Please try again. If it keeps happening, restart the app and try once more.");
    }
    EXPECT_EQ(sessions->status(), AuthSessionStatus::signedOut);
}

TEST_F(AuthSessionManagerTest, AnUnreadableStoredSessionIsErasedAtRestore)
{
    backend_->values.insert("auth.refresh_token", "refresh-old");
    // Valid JSON, but an array where an object is needed. The refresh token beside it is intact,
    // yet it goes too, so no half session is left for the next start.
    preferences_.setString("auth.session_metadata", "[1, 2]");
    auto sessions = manager();

    runToCompletion(sessions->restore());

    EXPECT_EQ(sessions->status(), AuthSessionStatus::signedOut);
    EXPECT_TRUE(backend_->values.isEmpty());
    EXPECT_FALSE(preferences_.containsKey("auth.session_metadata"));
}

TEST_F(AuthSessionManagerTest, AnUnavailableKeyringAtRestoreSignsOutAndSaysSo)
{
    backend_->failure =
        SecureStorePlatformFailure(QStringLiteral("Libsecret error"), QStringLiteral("Failed to unlock the keyring"));
    auto sessions = manager();

    // The failure does not escape from restore(); it shows in the persistence status, which tells
    // this apart from a user who was simply not signed in.
    runToCompletion(sessions->restore());

    EXPECT_EQ(sessions->status(), AuthSessionStatus::signedOut);
    EXPECT_EQ(sessions->persistenceStatus(), AuthSessionPersistenceStatus::unavailable);
}

TEST_F(AuthSessionManagerTest, SigningOutWithoutAServiceOrSessionStaysLocal)
{
    auto sessions = manager(nullptr);
    runToCompletion(sessions->restore());
    notifications_ = 0;

    runToCompletion(sessions->logout());

    EXPECT_EQ(sessions->status(), AuthSessionStatus::signedOut);
    // At least one notification is asked for; the exact number is left open.
    EXPECT_GE(notifications_, 1);
    EXPECT_EQ(runToCompletion(sessions->getAccessToken()), std::nullopt);
    EXPECT_TRUE(client_.revokedTokens.isEmpty());
    try {
        // Signing in without a service is an error, while asking for a token above just gives
        // nullopt.
        runToCompletion(sessions->login(QStringLiteral("a@b.c"), QStringLiteral("pw")));
        FAIL() << "signed in without a service";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), "Sync auth is not configured.");
    }
}

TEST_F(AuthSessionManagerTest, NoTokenOrPasswordReachesTheLogOrThePreferences)
{
    // The unknown expiry forces a refresh in the next step, so refreshed tokens pass through the
    // manager as well as those of the login.
    auto sessions = signedIn(std::nullopt);
    runToCompletion(sessions->getAccessToken());
    runToCompletion(sessions->logout());
    // Flushed first, so the entries read below are complete.
    runToCompletion(logger_.flush());

    QFile file(preferencesPath_);
    const QString stored = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    QString logged;
    for (const AppLogEntry& entry : *entries_) {
        logged += formatAppLogEntry(entry);
    }
    // Every token from sessionPayload() starts with access- or refresh-, so two prefixes cover
    // them all. The hyphen keeps harmless names such as accessTokenExpiresAt from matching. The
    // last word is the password without its blanks, so it is found trimmed or not.
    for (const QString& secret : {QStringLiteral("access-"), QStringLiteral("refresh-"), QStringLiteral("secret")}) {
        EXPECT_FALSE(stored.contains(secret)) << secret.toStdString();
        EXPECT_FALSE(logged.contains(secret)) << secret.toStdString();
    }
}

} // namespace
} // namespace quillory
