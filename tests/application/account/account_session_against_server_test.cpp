/*
 * Signs in, refreshes, registers and signs out against a loopback account service, then checks
 * both ends: the requests the service recorded, and what the session left in the keyring, the
 * preferences and the log. Each start() composes one run of the program on the fixture's shared
 * stores, so a second start() plays the next launch. registerAccount() puts a confirmed account on
 * the service before a test logs in with password(). The request log keeps growing through a test,
 * so it is cleared just before a stretch whose requests are counted.
 */
#include "application/account/account_session_fixture.h"

#include "core/quillory_error.h"
#include "infrastructure/network/account/auth_api_exception.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace quillory {
namespace {

using testing::runToCompletion;
using Json = nlohmann::ordered_json;

// Adds nothing to the fixture; it gives the suite its own name and is the base of the
// parameterized suite further down.
class AccountSessionAgainstServerTest : public testing::AccountSessionFixture {};

TEST_F(AccountSessionAgainstServerTest, SignInStoresTheTokenInTheKeyringAndTheRestAsMetadata)
{
    // This uses a run of its own on the store without a namespace. Registering creates no session
    // there, so the exact key lists below can hold just the "ns" entries.
    registerAccount(QStringLiteral("ada@example.org"));
    PersistentAuthSessionStore namespaced(secureValues_, preferences_, QStringLiteral("ns"));
    auto run = start(namespaced);
    // The blanks around the address must be dropped on the way, as the account was registered
    // without them.
    const AuthRuntimeSession session =
        runToCompletion(run->sessions->login(QStringLiteral(" ada@example.org "), password()));

    // Comparing the whole key list, rather than looking up one key, also proves that nothing else
    // was written.
    EXPECT_EQ(backend_->values.keys(), QStringList{"auth.refresh_token.ns"});
    EXPECT_EQ(backend_->values.value("auth.refresh_token.ns"), session.refreshToken);
    EXPECT_EQ(preferences_.keys(), QStringList{"auth.session_metadata.ns"});
    // ordered_json keeps the keys in the order they were written. The dump comparison and the key
    // list below both depend on that; plain nlohmann::json would sort them.
    const Json metadata = Json::parse(preferences_.getString("auth.session_metadata.ns")->toStdString());
    EXPECT_EQ(metadata.dump(), session.toStoredSession().toMetadataJson().dump());
    const QStringList keys = {"accessTokenExpiresAt", "refreshTokenExpiresAt", "user", "account", "device"};
    QStringList written;
    for (const auto& [key, value] : metadata.items()) {
        written << QString::fromStdString(key);
    }
    EXPECT_EQ(written, keys);
    // Milliseconds and a trailing Z.
    EXPECT_TRUE(QString::fromStdString(metadata["accessTokenExpiresAt"].get<std::string>())
                    .contains(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)"))));
    // This service states when the refresh token expires. Without such a date the field is written
    // as null.
    EXPECT_TRUE(metadata["refreshTokenExpiresAt"].is_string());
    EXPECT_FALSE(QString::fromStdString(metadata.dump()).contains(*session.accessToken));
    EXPECT_FALSE(QString::fromStdString(metadata.dump()).contains(session.refreshToken));

    // The next start is signed in without an access token, and the first request refreshes it once.
    auto nextRun = start(namespaced);
    runToCompletion(nextRun->sessions->restore());
    EXPECT_EQ(nextRun->sessions->status(), AuthSessionStatus::authenticated);
    EXPECT_EQ(nextRun->sessions->session()->accessToken, std::nullopt);
    // requestsTo() counts the whole log, so the login's requests must not be in it.
    server_.http().clearRequests();
    // Both tasks start running at the call, before either is awaited. Neither finds an access
    // token, so the second has to join the refresh of the first; a refresh for each would make the
    // count below 2.
    auto first = nextRun->sessions->getAccessToken();
    auto second = nextRun->sessions->getAccessToken();
    EXPECT_TRUE(runToCompletion(std::move(first)).has_value());
    EXPECT_TRUE(runToCompletion(std::move(second)).has_value());
    EXPECT_EQ(requestsTo("POST", "/api/auth/refresh"), 1);
}

// The time-out comes first because the refusal ends the session, after which there would be
// nothing left to refresh.
TEST_F(AccountSessionAgainstServerTest, ARefusedRefreshSignsOutAndATimeOutKeepsTheSession)
{
    registerAccount(QStringLiteral("ada@example.org"));
    auto run = start();
    runToCompletion(run->sessions->login(QStringLiteral("ada@example.org"), password()));

    // The service does not answer, so the request ends at the 2000 ms limit that start() gives the
    // client.
    server_.http().addFault({.method = "POST", .path = "/api/auth/refresh", .response = {.hang = true}});
    // A failed refresh is reported as nullopt, not as an exception; the status tells whether the
    // session survived.
    EXPECT_EQ(runToCompletion(run->sessions->refreshAccessToken()), std::nullopt);
    EXPECT_EQ(run->sessions->status(), AuthSessionStatus::authenticated);
    EXPECT_FALSE(backend_->values.isEmpty());

    server_.http().addFault(
        {.method = "POST",
         .path = "/api/auth/refresh",
         .response = testing::LoopbackHttpServer::json(R"({"code":"invalid_refresh_token"})", 401)});
    EXPECT_EQ(runToCompletion(run->sessions->refreshAccessToken()), std::nullopt);
    EXPECT_EQ(run->sessions->status(), AuthSessionStatus::signedOut);
    // The token and its metadata live in two stores, and both must go, or the next start would
    // find half a session.
    EXPECT_TRUE(backend_->values.isEmpty());
    EXPECT_FALSE(preferences_.getString("auth.session_metadata").has_value());
}

// Takes one address through its whole life. The order matters: the codes exist once their request
// has been served, and the last login needs the new password.
TEST_F(AccountSessionAgainstServerTest, TheAccountFlowsPassTheirValuesAsTheServiceExpectsThem)
{
    auto run = start();
    runToCompletion(run->sessions->restore());
    const QString email = QStringLiteral("grace@example.org");
    // Email, password and display name all carry outer blanks. The body checked below shows that
    // the password alone keeps them, since there a blank is part of the value.
    const auto registered = runToCompletion(run->sessions->registerAccount(
        QStringLiteral("  ") + email + QStringLiteral(" "), QStringLiteral(" pw with blanks "),
        QStringLiteral(" Grace "), run->sessions->currentLegalAcceptancePayload()));
    EXPECT_EQ(registered.email, email);
    // Registration creates no session.
    EXPECT_EQ(run->sessions->status(), AuthSessionStatus::signedOut);
    // back() is the latest request, so the body has to be read before the next operation sends
    // one.
    const Json body = Json::parse(server_.http().requests().back().body.toStdString());
    EXPECT_EQ(body["email"], email.toStdString());
    EXPECT_EQ(body["password"], " pw with blanks ");
    EXPECT_EQ(body["displayName"], "Grace");
    EXPECT_EQ(body["platform"], "MACOS");
    EXPECT_EQ(body["clientDeviceId"], "device-abc");
    EXPECT_TRUE(body["legalAcceptance"].is_object());

    runToCompletion(run->sessions->resendEmailVerification(email));
    // The code is fetched after the resend has finished, so it is the one the service holds at
    // that point.
    runToCompletion(run->sessions->confirmEmailVerification(server_.verificationCodeFor(email), email));
    runToCompletion(run->sessions->requestPasswordReset(QStringLiteral(" ") + email));
    runToCompletion(run->sessions->confirmPasswordReset(QStringLiteral(" ") + server_.passwordResetCodeFor(email) +
                                                            QStringLiteral(" "),
                                                        email, QStringLiteral("new password")));
    // The account was registered with another password, so this login succeeds only if the reset
    // took effect.
    runToCompletion(run->sessions->login(email, QStringLiteral("new password")));
    // Nothing is left to accept because the registration carried the legal payload.
    EXPECT_FALSE(runToCompletion(run->sessions->legalStatus()).requiresAcceptance);
    const auto deletion = runToCompletion(run->sessions->requestAccountDeletion());
    EXPECT_FALSE(deletion.requestId.isEmpty());
    const Json deletionBody = Json::parse(server_.http().requests().back().body.toStdString());
    EXPECT_EQ(deletionBody["platform"], "MACOS");
    // A refused operation with a token (refused again after its refresh) leaves the session; only
    // a refused refresh ends it.
    server_.http().addFault({.method = "GET",
                             .path = "/api/legal/status",
                             .response = testing::LoopbackHttpServer::json(R"({"code":"unauthorized"})", 401),
                             .times = 2});
    // The fault's count of 2 covers the request and its repeat after the refresh. With a count of
    // 1 the repeat would get through and nothing would be thrown.
    EXPECT_THROW(runToCompletion(run->sessions->legalStatus()), AuthApiException);
    EXPECT_EQ(run->sessions->status(), AuthSessionStatus::authenticated);
}

TEST_F(AccountSessionAgainstServerTest, OperationsSayWhatTheyLack)
{
    // Without a session the token operations ask the user to sign in, without sending anything.
    auto run = start();
    runToCompletion(run->sessions->restore());
    // The unary plus turns each captureless lambda into a plain function pointer. The braced list
    // needs that common type, since every lambda has a type of its own.
    for (auto operation : {+[](AuthSessionManager& s) -> QCoro::Task<> { co_await s.legalStatus(); },
                           +[](AuthSessionManager& s) -> QCoro::Task<> { co_await s.acceptCurrentLegalDocuments(); },
                           +[](AuthSessionManager& s) -> QCoro::Task<> { co_await s.requestAccountDeletion(); }}) {
        try {
            runToCompletion(operation(*run->sessions));
            // ADD_FAILURE records the failure and goes on, so the remaining operations are still
            // tried; FAIL would leave the test here.
            ADD_FAILURE() << "ran without a session";
        } catch (const AuthApiException& error) {
            EXPECT_EQ(error.message(), "Please sign in before continuing.");
            EXPECT_EQ(error.code(), "auth_session_required");
            // No status code, because the error was raised locally and no HTTP answer lies behind
            // it.
            EXPECT_EQ(error.statusCode(), std::nullopt);
        }
    }
    EXPECT_TRUE(server_.http().requests().empty());

    // A build without sync has no account service at all.
    AuthSessionManager unconfigured(nullptr, deviceIds_, store_, logger_, clock());
    // legalStatus() lacks a session here as well, yet must report the missing service, so that
    // check comes before the one for a session.
    for (auto operation :
         {+[](AuthSessionManager& s) -> QCoro::Task<> {
              co_await s.registerAccount(QStringLiteral("a@b.c"), QStringLiteral("pw"));
          },
          +[](AuthSessionManager& s) -> QCoro::Task<> { co_await s.requestPasswordReset(QStringLiteral("a@b.c")); },
          +[](AuthSessionManager& s) -> QCoro::Task<> {
              co_await s.confirmEmailVerification(QStringLiteral("1"), QStringLiteral("a@b.c"));
          },
          +[](AuthSessionManager& s) -> QCoro::Task<> { co_await s.legalStatus(); }}) {
        try {
            runToCompletion(operation(unconfigured));
            ADD_FAILURE() << "ran without a service";
        } catch (const StateError& error) {
            EXPECT_EQ(error.message(), "Sync auth is not configured.");
        }
    }
    // Asking for a token is not an error without a service; the caller gets nullopt and can carry
    // on without one.
    EXPECT_EQ(runToCompletion(unconfigured.getAccessToken()), std::nullopt);
}

// The parameter: whether the service keeps refusing the account's tokens after a refresh.
class AccountSessionRevokedTokenTest : public AccountSessionAgainstServerTest,
                                       public ::testing::WithParamInterface<bool> {};

// A token the service revoked before its time is refreshed once and the request sent again, as
// the sync clients do; a second refusal is the answer, and the session stays.
TEST_P(AccountSessionRevokedTokenTest, TheTokenOperationsRefreshOnceWhenTheServiceRefusesTheToken)
{
    const bool refusingAfterRefresh = GetParam();
    registerAccount(QStringLiteral("ada@example.org"));
    auto run = start();
    runToCompletion(run->sessions->login(QStringLiteral("ada@example.org"), password()));
    // Each operation returns the path it should have called, so the loop can count requests
    // without knowing which operation ran.
    for (auto operation : {+[](AuthSessionManager& s) -> QCoro::Task<QByteArray> {
                               co_await s.legalStatus();
                               co_return QByteArray("/api/legal/status");
                           },
                           +[](AuthSessionManager& s) -> QCoro::Task<QByteArray> {
                               co_await s.acceptCurrentLegalDocuments();
                               co_return QByteArray("/api/legal/acceptance");
                           }}) {
        // The manager still holds the token and sees it as unexpired, so it learns of the
        // revocation from the 401. This is repeated in each round because the previous round's
        // refresh fetched a new token.
        server_.revokeAccessTokens();
        server_.setRefusingAccessTokens(refusingAfterRefresh);
        server_.http().clearRequests();
        try {
            const QByteArray path = runToCompletion(operation(*run->sessions));
            EXPECT_FALSE(refusingAfterRefresh) << "a refused request succeeded";
            // One operation uses GET and the other POST, so adding both counts fits either: the
            // refused request and its repeat make 2.
            EXPECT_EQ(requestsTo("GET", path) + requestsTo("POST", path), 2);
        } catch (const AuthApiException& error) {
            EXPECT_TRUE(refusingAfterRefresh) << error.message().toStdString();
            EXPECT_EQ(error.statusCode(), 401);
            // The wording is the same as for a missing session; here the status code 401 shows
            // that the service refused.
            EXPECT_EQ(error.message(), "Please sign in before continuing.");
        }
        EXPECT_EQ(requestsTo("POST", "/api/auth/refresh"), 1);
        // The first request, the refresh and the repeat make 3, whether or not the repeat is
        // accepted. A further retry after the second refusal would show up here.
        EXPECT_EQ(server_.http().requests().size(), 3u);
        EXPECT_EQ(run->sessions->status(), AuthSessionStatus::authenticated);
    }
    server_.setRefusingAccessTokens(false);
}

INSTANTIATE_TEST_SUITE_P(AccountSession, AccountSessionRevokedTokenTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The returned name becomes part of the test's name, where GoogleTest
                             // wants letters, digits and underscores and no duplicates.
                             return info.param ? "RefusedAgain" : "AcceptedAfterRefresh";
                         });

TEST_F(AccountSessionAgainstServerTest, NoTokenOrPasswordIsWrittenAnywhere)
{
    registerAccount(QStringLiteral("ada@example.org"));
    auto run = start();
    // Kept as a copy because the refresh below replaces the tokens, and the search needs both
    // generations.
    const AuthRuntimeSession first =
        runToCompletion(run->sessions->login(QStringLiteral("ada@example.org"), password()));
    runToCompletion(run->sessions->refreshAccessToken());
    const AuthRuntimeSession second = *run->sessions->session();
    // The library's binding and the legal check take their turn with the session too.
    runToCompletion(run->tokens->getAccessToken());
    runToCompletion(run->legal->checkCloudAccess(true));
    runToCompletion(run->sessions->logout());
    // The run goes before the flush, so whatever it logs while being disposed of is still among
    // the entries searched.
    run.reset();
    runToCompletion(logger_.flush());
    library_.settle();

    QString logged;
    for (const AppLogEntry& entry : *entries_) {
        logged += formatAppLogEntry(entry);
    }
    QStringList secrets = {password(), first.refreshToken, *first.accessToken, second.refreshToken,
                           *second.accessToken};
    for (const QString& root : {directory_.path(), library_.rootPath()}) {
        // Hidden files are skipped unless asked for, and a secret in one would then go unnoticed.
        QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // An unread file would prove nothing, so the test stops here instead of passing over
            // it.
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            const QByteArray content = file.readAll();
            // The raw bytes are searched whatever the file's format, so the library's files are
            // covered as well as the preferences. The failure message names the file and leaves
            // the secret out.
            for (const QString& secret : secrets) {
                EXPECT_FALSE(content.contains(secret.toUtf8())) << file.fileName().toStdString();
            }
        }
    }
    for (const QString& secret : secrets) {
        EXPECT_FALSE(logged.contains(secret));
    }
}

} // namespace
} // namespace quillory
