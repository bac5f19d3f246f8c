#include "infrastructure/secure_store/keychain_secure_store_backend.h"

#include "core/id_generator.h"
#include "infrastructure/secure_store/secure_store_platform_failure.h"
#include "support/run_to_completion.h"

#include <QtGlobal>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;

// Round trips through the system's secret service. The test runner starts a session bus with an
// unlocked keyring around this suite; without one the test is skipped, unless the run requires the
// keyring (QUILLORY_REQUIRE_KEYRING=1, as the project's test script sets), where a missing service
// is a failure.
class KeychainSecureStoreBackendTest : public ::testing::Test {
protected:
    // A service name of its own, so that a run never meets another run's items or the user's.
    KeychainSecureStoreBackend backend_{QStringLiteral("Quillory Keyring Test ") + IdGenerator().newId()};
    QString key_ = QStringLiteral("auth.refresh_token");
};

TEST_F(KeychainSecureStoreBackendTest, AValueRoundTripsThroughTheRealKeyring)
{
    try {
        runToCompletion(backend_.write(key_, QStringLiteral("first token")));
    } catch (const SecureStorePlatformFailure& failure) {
        if (qEnvironmentVariableIntValue("QUILLORY_REQUIRE_KEYRING") == 1) {
            FAIL() << "the keyring is required but failed: " << failure.message().toStdString();
        }
        GTEST_SKIP() << "No secret service could be reached on this machine (" << failure.message().toStdString()
                     << "); install dbus and gnome-keyring (scripts/setup.sh) so that the test runner can start one.";
    }
    EXPECT_EQ(runToCompletion(backend_.read(key_)), "first token");

    runToCompletion(backend_.write(key_, QStringLiteral("second token")));
    EXPECT_EQ(runToCompletion(backend_.read(key_)), "second token");

    runToCompletion(backend_.remove(key_));
    EXPECT_EQ(runToCompletion(backend_.read(key_)), std::nullopt);
    // Removing what is not there is no error.
    EXPECT_NO_THROW(runToCompletion(backend_.remove(key_)));
    EXPECT_EQ(runToCompletion(backend_.read(QStringLiteral("never.written"))), std::nullopt);
}

} // namespace
} // namespace quillory
