/*
 * Tests how a signed-in session is split between two places: the refresh token goes to the secure
 * store, while the metadata and a cleared flag go to a JSON preference file. The session store,
 * the preference store and the secure value store are the real classes; just the platform backend
 * under them is a fake. A test writes, reads or clears through the session store, then inspects
 * both halves directly, or sets backend_->failure first to see how an error is translated, logged
 * and reflected in the preferences. The asynchronous calls are run to completion one at a time, so
 * each check sees settled state.
 */
#include "application/services/account/persistent_auth_session_store.h"

#include "application/services/account/auth_session_store_unavailable_error.h"
#include "core/quillory_error.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/secure_store/platform_secure_value_store.h"
#include "support/fake_secure_store_backend.h"
#include "support/recording_app_log_sink.h"
#include "support/run_to_completion.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;

// The session store reports this failure as AuthSessionStoreUnavailableError. The "Disk full"
// failure used further down carries the same code, so the code alone can't tell a locked keyring
// from other errors.
const SecureStorePlatformFailure kLockedKeyring(QStringLiteral("Libsecret error"),
                                                QStringLiteral("Failed to unlock the keyring"));

// The missing refreshTokenExpiresAt makes the round trip cover an absent time as well as a present
// one. The present time is a whole number of seconds in UTC, so it has no fraction to lose on the
// way.
AuthStoredSession someSession()
{
    return AuthStoredSession{
        .refreshToken = QStringLiteral("refresh-token-value"),
        .accessTokenExpiresAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC),
        .refreshTokenExpiresAt = std::nullopt,
        .user = {{"id", "user-1"}, {"email", "jonathan@example.org"}},
        .account = {{"id", "account-1"}},
        .device = {{"id", "device-1"}, {"displayName", "Laptop"}},
    };
}

class PersistentAuthSessionStoreTest : public ::testing::Test {
protected:
    PersistentAuthSessionStoreTest()
    {
        // The sink is attached before the logger starts, and anything logged during the start is
        // then dropped, so entry counts in the tests cover only what the test itself caused.
        entries_ = testing::RecordingAppLogSink::attachTo(logger_);
        QCoro::waitFor(logger_.initialize());
        entries_->clear();
    }

    // Each call builds a new session store over the same fixture members. What one store wrote is
    // therefore visible to the next one with the same namespace.
    PersistentAuthSessionStore store(const std::optional<QString>& keyNamespace = std::nullopt)
    {
        return PersistentAuthSessionStore(secureValues_, preferences_, keyNamespace);
    }

    // Must stay ahead of preferences_, whose initialiser asks it for a path. Members are destroyed
    // in reverse order, so the folder also outlives the preference store that uses it.
    QTemporaryDir directory_;
    JsonFilePreferenceStore preferences_{directory_.filePath(QStringLiteral("preferences.json"))};
    AppLogger logger_;
    std::shared_ptr<std::vector<AppLogEntry>> entries_;
    // A plain pointer kept for inspection; secureValues_ takes ownership on the next line. Members
    // initialise in declaration order, so both this and logger_ have to come before secureValues_.
    testing::FakeSecureStoreBackend* backend_ = new testing::FakeSecureStoreBackend;
    PlatformSecureValueStore secureValues_{std::unique_ptr<SecureStoreBackend>(backend_), logger_};
};

TEST_F(PersistentAuthSessionStoreTest, AWrittenSessionReadsBackWithTheTokenOnlyInTheSecureStore)
{
    auto sessions = store();
    runToCompletion(sessions.write(someSession()));

    EXPECT_EQ(runToCompletion(sessions.read()), someSession());
    EXPECT_EQ(backend_->values.value("auth.refresh_token"), "refresh-token-value");
    EXPECT_FALSE(preferences_.getString("auth.session_metadata")->contains("refresh-token-value"));
    // A successful write leaves the flag absent, not merely set to false.
    EXPECT_FALSE(preferences_.containsKey("auth.session_cleared"));

    runToCompletion(sessions.clear());
    EXPECT_EQ(runToCompletion(sessions.read()), std::nullopt);
    EXPECT_TRUE(backend_->values.isEmpty());
    // A clear that succeeds takes its own flag away too, so no key remains. Only a clear that
    // fails leaves the flag behind.
    EXPECT_TRUE(preferences_.keys().isEmpty());
}

TEST_F(PersistentAuthSessionStoreTest, AnUnavailableStoreClearsTheSessionAndLogsWithoutTheValue)
{
    auto sessions = store();
    runToCompletion(sessions.write(someSession()));
    // Set after a good write, so that there is stored metadata for the failing write to remove.
    backend_->failure = kLockedKeyring;
    entries_->clear();

    try {
        runToCompletion(sessions.write(someSession()));
        FAIL() << "the write succeeded";
    } catch (const AuthSessionStoreUnavailableError& error) {
        EXPECT_EQ(error.message(), "Secure storage is unavailable.");
    }

    EXPECT_EQ(preferences_.getBool("auth.session_cleared"), true);
    EXPECT_FALSE(preferences_.containsKey("auth.session_metadata"));
    // A cleared session reads as absent without asking the store.
    EXPECT_EQ(runToCompletion(sessions.read()), std::nullopt);
    // The failure is still set while the read above runs, so a single entry means that only the
    // failed write was reported.
    ASSERT_EQ(entries_->size(), 1u);
    const AppLogEntry& entry = entries_->front();
    EXPECT_EQ(entry.level, AppLogLevel::error);
    EXPECT_EQ(entry.message, "secure session store platform failure");
    EXPECT_EQ(entry.category, "sync");
    EXPECT_EQ(entry.details.value("operation", ""), "write");
    EXPECT_EQ(entry.details.value("key", ""), "auth.refresh_token");
    EXPECT_EQ(entry.details.value("code", ""), "Libsecret error");
    EXPECT_EQ(formatAppLogEntry(entry).contains("refresh-token-value"), false);
}

TEST_F(PersistentAuthSessionStoreTest, OtherPlatformFailuresPassUnchangedAndLeaveThePreferences)
{
    auto sessions = store();
    runToCompletion(sessions.write(someSession()));
    const QStringList keysBefore = preferences_.keys();
    // Same code as kLockedKeyring but another message, so this failure must come through with its
    // own type and without touching the preferences.
    backend_->failure = SecureStorePlatformFailure(QStringLiteral("Libsecret error"), QStringLiteral("Disk full"));

    EXPECT_THROW(runToCompletion(sessions.write(someSession())), SecureStorePlatformFailure);
    // Comparing the key lists shows both that the metadata of the first write survived and that no
    // cleared flag was added.
    EXPECT_EQ(preferences_.keys(), keysBefore);
    // A failed clear keeps the cleared flag, so a token left behind is never used.
    EXPECT_THROW(runToCompletion(sessions.clear()), SecureStorePlatformFailure);
    EXPECT_EQ(preferences_.getBool("auth.session_cleared"), true);
    // One entry for the failed write and one for the failed clear. The log isn't emptied in this
    // test, so the first write must have logged nothing.
    EXPECT_EQ(entries_->size(), 2u);
}

TEST_F(PersistentAuthSessionStoreTest, StoredValuesReadByTheirRules)
{
    // When fails is true the read must throw FormatError and expected is ignored.
    struct Case {
        const char* name;
        std::optional<QString> token;
        std::optional<QString> metadata;
        std::optional<AuthStoredSession> expected;
        bool fails = false;
    };
    const auto at = [](qint64 ms) { return std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)); };
    // The token decides first: blank or missing, there is no session, whatever the metadata. Times
    // below 100,000,000,000 count as seconds, so 99999999999 becomes 99,999,999,999,000 ms, while
    // 100000000000.7 is already milliseconds and just loses its fraction. A blank time is unknown,
    // but a value of the wrong kind is an error.
    const Case cases[] = {
        {"blank token", QStringLiteral("   "), std::nullopt, std::nullopt},
        {"no token", std::nullopt, QStringLiteral("{}"), std::nullopt},
        {"token without metadata", QStringLiteral("t"), std::nullopt, AuthStoredSession{.refreshToken = "t"}},
        {"seconds and milliseconds", QStringLiteral("t"),
         QStringLiteral(R"({"accessTokenExpiresAt": 99999999999, "refreshTokenExpiresAt": 100000000000.7,
                           "user": {}, "account": {}, "device": {}})"),
         AuthStoredSession{.refreshToken = "t",
                           .accessTokenExpiresAt = at(99'999'999'999'000),
                           .refreshTokenExpiresAt = at(100'000'000'000)}},
        {"blank time is unknown", QStringLiteral("t"),
         QStringLiteral(R"({"accessTokenExpiresAt": " ", "user": {}, "account": {}, "device": {}})"),
         AuthStoredSession{.refreshToken = "t"}},
        {"not an object", QStringLiteral("t"), QStringLiteral("[1]"), std::nullopt, true},
        {"user of the wrong kind", QStringLiteral("t"), QStringLiteral(R"({"user": "x", "account": {}, "device": {}})"),
         std::nullopt, true},
        {"time of the wrong kind", QStringLiteral("t"),
         QStringLiteral(R"({"accessTokenExpiresAt": true, "user": {}, "account": {}, "device": {}})"), std::nullopt,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so both halves are emptied. Metadata left from an earlier
        // case would otherwise spoil the "token without metadata" case.
        backend_->values.clear();
        preferences_.clear();
        if (c.token) {
            backend_->values.insert("auth.refresh_token", *c.token);
        }
        if (c.metadata) {
            preferences_.setString("auth.session_metadata", *c.metadata);
        }
        auto sessions = store();
        if (c.fails) {
            EXPECT_THROW(runToCompletion(sessions.read()), FormatError);
        } else {
            EXPECT_EQ(runToCompletion(sessions.read()), c.expected);
        }
    }
}

// A system without any keyring is an expected state: one warning, however often the store is asked.
TEST_F(PersistentAuthSessionStoreTest, NoKeyringAtAllIsOneWarningNotAnErrorPerOperation)
{
    // This test calls the secure value store directly, because the once-only warning is its rule.
    // Two rounds of a read and a write give four exceptions but one log entry.
    backend_->failure = SecureStorePlatformFailure(QStringLiteral("NoBackendAvailable"),
                                                   QStringLiteral("No keychain service available"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(runToCompletion(secureValues_.read(QStringLiteral("auth.refresh_token"))),
                     SecureStorePlatformFailure);
        EXPECT_THROW(runToCompletion(secureValues_.write(QStringLiteral("auth.refresh_token"), QStringLiteral("t"))),
                     SecureStorePlatformFailure);
    }
    ASSERT_EQ(entries_->size(), 1u);
    EXPECT_EQ(entries_->front().level, AppLogLevel::warning);
    EXPECT_EQ(entries_->front().message, "no keyring available on this system");
    EXPECT_EQ(entries_->front().category, "sync");
}

TEST_F(PersistentAuthSessionStoreTest, ANamespaceSuffixesEveryKeyAndMustBePlain)
{
    // The spaces around the name are trimmed before it is added to each key after a dot. A name of
    // spaces alone counts as no namespace and leaves the keys without a suffix.
    auto sessions = store(QStringLiteral(" staging-2 "));
    runToCompletion(sessions.write(someSession()));
    EXPECT_TRUE(backend_->values.contains("auth.refresh_token.staging-2"));
    EXPECT_TRUE(preferences_.containsKey("auth.session_metadata.staging-2"));
    EXPECT_EQ(store(QStringLiteral("  ")).refreshTokenKey(), "auth.refresh_token");

    try {
        // The slash is outside the allowed characters, and the error comes while the store is
        // being built, before any key is read or written.
        store(QStringLiteral("a/b"));
        FAIL() << "accepted";
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.message(), "keyNamespace: must contain only letters, numbers, underscore, dash, or dot");
    }
}

} // namespace
} // namespace quillory
