/*
 * Checks how sync server addresses are worked out from build settings. A test hands a push and a
 * pull address to SyncServerAddresses, asks for a derived address and compares its path and query
 * with literal text. Loopback addresses with plain http are used where host and port matter, and
 * made-up https hosts where the path rules matter. The failure tests rely on the settings being
 * judged when an address is requested: construction sits outside the code that expects StateError.
 */
#include "application/services/sync_config/sync_server_addresses.h"

#include "core/quillory_error.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

SyncServerAddresses withPush(const QString& push, const QString& pull = {})
{
    return SyncServerAddresses(SyncBuildSettings{.pushUrl = push, .pullUrl = pull});
}

QString pathAndQuery(const std::optional<QUrl>& address)
{
    return address ? address->toString(QUrl::RemoveScheme | QUrl::RemoveAuthority) : QStringLiteral("<none>");
}

TEST(SyncServerAddressesTest, ALoopbackPushAddressDerivesEveryOtherAddressKeepingItsQuery)
{
    const auto addresses = withPush(QStringLiteral("http://127.0.0.1:8123/api/v1/sync/push?t=1"));

    EXPECT_EQ(pathAndQuery(addresses.syncStateUri()), "/api/v1/sync/state?t=1");
    EXPECT_EQ(pathAndQuery(addresses.restoreResetStartUri()), "/api/v1/sync/restore-reset/start?t=1");
    const auto endpoints = addresses.authApiEndpoints();
    // ASSERT rather than EXPECT, because the following lines dereference the optional.
    ASSERT_TRUE(endpoints);
    EXPECT_EQ(pathAndQuery(endpoints->loginUri), "/api/v1/auth/login?t=1");
    EXPECT_EQ(pathAndQuery(endpoints->accountDeletionRequestsUri), "/api/v1/account/deletion-requests?t=1");
    EXPECT_EQ(pathAndQuery(endpoints->emailVerificationResendUri), "/api/v1/auth/email-verification/resend?t=1");
    EXPECT_EQ(pathAndQuery(endpoints->legalAcceptanceUri), "/api/v1/legal/acceptance?t=1");
    // Host and port need their own checks, since pathAndQuery removes them before comparing.
    EXPECT_EQ(endpoints->loginUri.host(), "127.0.0.1");
    EXPECT_EQ(endpoints->loginUri.port(), 8123);
}

TEST(SyncServerAddressesTest, DerivedPathsFollowTheBasesSegments)
{
    struct Case {
        QString push;
        QString pull;
        QString state;
        QString login;
    };
    const Case cases[] = {
        // Only the pull setting: everything derives from it.
        {"", "https://h.example/api/v1/sync/pull", "/api/v1/sync/state", "/api/v1/auth/login"},
        // A base that does not end in push or pull keeps its whole path.
        {"https://h.example/v2/sync", "", "/v2/sync/state", "/v2/auth/login"},
        // Account addresses go under the last "sync" segment.
        {"https://h.example/sync/a/sync/push", "", "/sync/a/sync/state", "/sync/a/auth/login"},
        // Only the last segment is ever dropped.
        {"https://h.example/api/push/pull", "", "/api/push/state", "<throws>"},
        // Blanks around a setting are trimmed.
        {"  https://h.example/api/v1/sync/push \n", "", "/api/v1/sync/state", "/api/v1/auth/login"},
        // The push address wins over the pull address.
        {"https://h.example/a/sync/push", "https://h.example/b/sync/pull", "/a/sync/state", "/a/auth/login"},
    };
    for (const Case& c : cases) {
        // Names the failing row by its two inputs, as the expectations below are shared by the
        // whole table.
        SCOPED_TRACE((c.push + " | " + c.pull).toStdString());
        const auto addresses = withPush(c.push, c.pull);
        EXPECT_EQ(pathAndQuery(addresses.syncStateUri()), c.state);
        // "<throws>" marks a base without a "sync" segment. For "/api/push/pull" the state address
        // still works, because it needs just the last segment replaced, while the account
        // addresses have no segment to go under.
        if (c.login == "<throws>") {
            EXPECT_THROW(addresses.authApiEndpoints(), StateError);
        } else {
            EXPECT_EQ(pathAndQuery(addresses.authApiEndpoints()->loginUri), c.login);
        }
    }
}

TEST(SyncServerAddressesTest, WithoutSettingsEveryAnswerIsNone)
{
    // A namespace made of blanks counts as unset, the same as one that was not given; " beta "
    // further down shows that a real value is trimmed and kept.
    const SyncServerAddresses addresses(SyncBuildSettings{.authSessionKeyNamespace = QStringLiteral("   ")});
    EXPECT_FALSE(addresses.syncPushUri());
    EXPECT_FALSE(addresses.syncPullUri());
    EXPECT_FALSE(addresses.syncStateUri());
    EXPECT_FALSE(addresses.restoreResetStartUri());
    EXPECT_FALSE(addresses.authApiEndpoints());
    EXPECT_FALSE(addresses.authSessionKeyNamespace());
    EXPECT_EQ(SyncServerAddresses(SyncBuildSettings{.authSessionKeyNamespace = QStringLiteral(" beta ")})
                  .authSessionKeyNamespace(),
              "beta");
}

TEST(SyncServerAddressesTest, UnacceptableAddressesFailEveryCallWithoutRepeatingCredentials)
{
    struct Case {
        QString push;
        QString pull;
        QString message;
    };
    const Case cases[] = {
        {"ftp://h/sync/push", "", "QUILLORY_SYNC_PUSH_URL must be an absolute http(s) URL."},
        {"/api/v1/sync/push", "", "QUILLORY_SYNC_PUSH_URL must be an absolute http(s) URL."},
        {"", "mailto:someone@example.org", "QUILLORY_SYNC_PULL_URL must be an absolute http(s) URL."},
        {"http://example.org/api/v1/sync/push?token=s3cr3t", "",
         "QUILLORY_SYNC_PUSH_URL must be an https URL; plain http is accepted only for a loopback host "
         "(http://example.org/api/v1/sync/push?…)."},
        {"https://u:p@h/api/v1/sync/push", "", "QUILLORY_SYNC_PUSH_URL must not carry user information."},
        {"https://user:s3cr3t@h/api/v1/sync/push", "", "QUILLORY_SYNC_PUSH_URL must not carry user information."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.push + " | " + c.pull).toStdString());
        const auto addresses = withPush(c.push, c.pull);
        // The second call must fail with the same message as the first, so a failed attempt may
        // not leave behind a state that later answers with none or with an address.
        for (int call = 0; call < 2; ++call) {
            try {
                addresses.syncStateUri();
                // Reached when no exception came. It records a failure without leaving the loop,
                // so the remaining rows still run.
                ADD_FAILURE() << "accepted";
            } catch (const StateError& error) {
                EXPECT_EQ(error.message(), c.message);
                // The exact message is already compared above; these two checks also guard the
                // expected texts in the table against someone pasting a secret into them.
                EXPECT_FALSE(error.message().contains("s3cr3t"));
                EXPECT_FALSE(error.message().contains(":p@"));
            }
        }
    }
}

TEST(SyncServerAddressesTest, PlainHttpIsAcceptedForLoopbackHostsOnly)
{
    struct Case {
        QString host;
        bool accepted;
    };
    const Case cases[] = {
        {"127.0.0.1", true}, {"127.8.9.10", true}, {"[::1]", true},      {"localhost", true},
        {"LocalHost", true}, {"10.0.0.1", false},  {"128.0.0.1", false}, {"localhost.example.org", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        const auto addresses = withPush(QStringLiteral("http://%1:9/sync/push").arg(c.host));
        if (c.accepted) {
            EXPECT_EQ(pathAndQuery(addresses.syncPushUri()), "/sync/push");
        } else {
            EXPECT_THROW(addresses.syncPushUri(), StateError);
        }
    }
}

TEST(SyncServerAddressesTest, ABaseWithoutASyncSegmentNamesItselfRedactedWhenAccountAddressesAreDerived)
{
    const auto addresses = withPush(QStringLiteral("https://h.example/api/v1/push?key=s3cr3t#part"));
    // Deriving the state address swaps the last segment, "push" for "state", and needs no "sync"
    // segment. Query and fragment are carried over unchanged here, whereas the error message below
    // shows the query as "…" and keeps the fragment.
    EXPECT_EQ(pathAndQuery(addresses.syncStateUri()), "/api/v1/state?key=s3cr3t#part");
    try {
        addresses.authApiEndpoints();
        FAIL() << "derived";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Sync URL https://h.example/api/v1/push?…#part must contain "
                                                  "\"/sync/\" to derive auth endpoints."));
    }
}

} // namespace
} // namespace quillory
