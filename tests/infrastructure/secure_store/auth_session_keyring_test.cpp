#include "application/services/account/auth_session_manager.h"
#include "application/services/account/persistent_auth_session_store.h"
#include "application/services/sync/sync_device_id_provider.h"
#include "application/services/sync_config/sync_server_addresses.h"
#include "core/id_generator.h"
#include "core/utils/app_logger.h"
#include "core/utils/clock.h"
#include "infrastructure/network/account/http_auth_api_client.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/secure_store/keychain_secure_store_backend.h"
#include "infrastructure/secure_store/platform_secure_value_store.h"
#include "infrastructure/secure_store/secure_store_platform_failure.h"
#include "support/loopback_sync_server.h"
#include "support/run_to_completion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;

class FixedDeviceIds final : public SyncDeviceIdProvider {
public:
    QString getDeviceId() override { return QStringLiteral("device-keyring"); }
    void clearStoredDeviceId() override {}
};

// The account session on the system's real keyring (the suite's runner starts a private one): the
// refresh token is kept there and nowhere else, and the next start finds the session.
class AuthSessionKeyringTest : public ::testing::Test {
protected:
    AuthSessionKeyringTest()
    {
        QCoro::waitFor(logger_.initialize());
        const auto endpoints =
            SyncServerAddresses(SyncBuildSettings{.pushUrl = server_.pushUrl().toString()}).authApiEndpoints();
        client_ = std::make_unique<HttpAuthApiClient>(http_, *endpoints, std::chrono::milliseconds(5000));
    }

    // Skips the test when no keyring can be reached, unless the run requires one.
    void SetUp() override
    {
        if (keyringReachable()) {
            return;
        }
        if (qEnvironmentVariableIntValue("QUILLORY_REQUIRE_KEYRING") == 1) {
            FAIL() << "the keyring is required but failed: " << probeFailure_.toStdString();
        }
        GTEST_SKIP() << "No secret service could be reached on this machine (" << probeFailure_.toStdString() << ")";
    }

    bool keyringReachable()
    {
        try {
            runToCompletion(backend_->write(QStringLiteral("probe"), QStringLiteral("x")));
            runToCompletion(backend_->remove(QStringLiteral("probe")));
            return true;
        } catch (const SecureStorePlatformFailure& failure) {
            probeFailure_ = failure.message();
            return false;
        }
    }

    // Locks the keyring's default collection, as a user does from the desktop's keyring tool. With no
    // one at hand to type the keyring password, every later write is refused.
    static void lockDefaultKeyring()
    {
        QDBusMessage lock = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
        lock << QVariant::fromValue(
            QList<QDBusObjectPath>{QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/aliases/default"))});
        const QDBusMessage reply = QDBusConnection::sessionBus().call(lock);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    void registerAccount(const QString& email, const QString& password)
    {
        runToCompletion(client_->registerAccount(AuthRequestContext{
            .email = email, .password = password, .clientDeviceId = QStringLiteral("device-keyring")}));
        runToCompletion(client_->confirmEmailVerification(server_.verificationCodeFor(email), email));
    }

    std::unique_ptr<AuthSessionManager> manager()
    {
        return std::make_unique<AuthSessionManager>(client_.get(), deviceIds_, store_, logger_, SystemClock::shared());
    }

    QTemporaryDir directory_;
    JsonFilePreferenceStore preferences_{directory_.filePath(QStringLiteral("preferences.json"))};
    AppLogger logger_;
    // A service name of its own, so that a run never meets another run's items or the user's.
    KeychainSecureStoreBackend* backend_ =
        new KeychainSecureStoreBackend(QStringLiteral("Quillory Keyring Test ") + IdGenerator().newId());
    PlatformSecureValueStore secureValues_{std::unique_ptr<SecureStoreBackend>(backend_), logger_};
    PersistentAuthSessionStore store_{secureValues_, preferences_, QStringLiteral("ns")};
    FixedDeviceIds deviceIds_;
    testing::LoopbackSyncServer server_;
    QNetworkAccessManager http_;
    std::unique_ptr<HttpAuthApiClient> client_;
    QString probeFailure_;
};

TEST_F(AuthSessionKeyringTest, TheRefreshTokenLivesInTheKeyringAcrossRuns)
{
    const QString email = QStringLiteral("ada@example.org");
    const QString password = QStringLiteral("correct horse battery");
    registerAccount(email, password);

    auto first = manager();
    runToCompletion(first->restore());
    const AuthRuntimeSession session = runToCompletion(first->login(email, password));
    EXPECT_EQ(first->persistenceStatus(), AuthSessionPersistenceStatus::available);
    EXPECT_EQ(runToCompletion(backend_->read(QStringLiteral("auth.refresh_token.ns"))), session.refreshToken);
    const QString metadata = preferences_.getString(QStringLiteral("auth.session_metadata.ns")).value_or(QString());
    EXPECT_FALSE(metadata.isEmpty());
    EXPECT_FALSE(metadata.contains(session.refreshToken));

    auto next = manager();
    runToCompletion(next->restore());
    EXPECT_EQ(next->status(), AuthSessionStatus::authenticated);
    EXPECT_EQ(next->accountId(), first->accountId());
    EXPECT_TRUE(runToCompletion(next->getAccessToken()).has_value());

    runToCompletion(next->logout());
    EXPECT_EQ(runToCompletion(backend_->read(QStringLiteral("auth.refresh_token.ns"))), std::nullopt);
    auto afterSignOut = manager();
    runToCompletion(afterSignOut->restore());
    EXPECT_EQ(afterSignOut->status(), AuthSessionStatus::signedOut);
}

// A keyring that refuses the write does not refuse the sign-in: the session lives in memory for this
// run only, nothing of it is written anywhere else, and the next start is signed out.
TEST_F(AuthSessionKeyringTest, ALockedKeyringGivesATemporarySessionThatEndsWithTheRun)
{
    const QString email = QStringLiteral("grace@example.org");
    const QString password = QStringLiteral("correct horse battery");
    registerAccount(email, password);
    lockDefaultKeyring();

    auto first = manager();
    runToCompletion(first->restore());
    const AuthRuntimeSession session = runToCompletion(first->login(email, password));
    EXPECT_EQ(first->status(), AuthSessionStatus::authenticated);
    EXPECT_EQ(first->persistenceStatus(), AuthSessionPersistenceStatus::temporary);
    EXPECT_TRUE(runToCompletion(first->getAccessToken()).has_value());
    EXPECT_EQ(preferences_.getString(QStringLiteral("auth.session_metadata.ns")), std::nullopt);

    auto afterRestart = manager();
    runToCompletion(afterRestart->restore());
    EXPECT_EQ(afterRestart->status(), AuthSessionStatus::signedOut);
}

} // namespace
} // namespace quillory
