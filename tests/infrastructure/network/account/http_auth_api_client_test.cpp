/*
 * Runs the account client against a loopback HTTP server and checks what it sends, what it makes
 * of answers and which error each kind of failure becomes. A test sets the server's answer, runs a
 * client call to completion on the Qt event loop and then inspects the result or the recorded
 * requests. Failed statuses, timeouts and refused connections arrive as AuthApiException, while a
 * successful status with an unusable body gives FormatError. Timeouts run on a manual clock, so no
 * test waits out the client's limit.
 */
#include "application/services/sync_config/sync_server_addresses.h"
#include "core/quillory_error.h"
#include "domain/models/legal_document_catalog.h"
#include "infrastructure/network/account/auth_api_exception.h"
#include "infrastructure/network/account/http_auth_api_client.h"
#include "support/loopback_http_server.h"
#include "support/manual_timer_factory.h"
#include "support/run_to_completion.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>

namespace quillory {
namespace {

using Response = testing::LoopbackHttpServer::Response;
using namespace std::chrono_literals;

// The two expiry times deliberately use different forms, a number of seconds and a date text with
// a UTC offset, and the client has to read both.
const QByteArray kSession = R"({"accessToken":"a1","refreshToken":"r1","accessTokenExpiresAt":1750000000,)"
                            R"("refreshTokenExpiresAt":"2026-01-01T10:00:00+02:00","user":{"id":"u"},)"
                            R"("account":{"id":"acc"},"device":{}})";

class HttpAuthApiClientTest : public ::testing::Test {
protected:
    // The addresses the program derives from its push address.
    AuthApiEndpoints endpoints() const
    {
        // Deriving the addresses from the push address, as the program does, points them at the
        // server's current port, so the server must already exist when this runs.
        return *SyncServerAddresses(
                    SyncBuildSettings{server.url(QStringLiteral("/api/sync/push")).toString(), QString(), QString()})
                    .authApiEndpoints();
    }

    // The blanks around email and password are there to show the difference in treatment: the
    // email is sent trimmed, the password exactly as typed.
    AuthRequestContext context() const
    {
        return {.email = QStringLiteral(" me@example.com "),
                .password = QStringLiteral(" secret password "),
                .clientDeviceId = QStringLiteral("device-1"),
                .displayName = std::nullopt,
                .legalAcceptance = std::nullopt};
    }

    void answer(Response response)
    {
        // The handler keeps its own copy of the response and gives it to all later requests until
        // another answer is set.
        server.setHandler([response](const auto&) { return response; });
    }

    // Runs a call that is expected to fail and returns its exception for inspection. Other
    // exception types pass through and fail the test.
    template <typename T> AuthApiException failure(QCoro::Task<T> task)
    {
        try {
            testing::runToCompletion(std::move(task));
        } catch (const AuthApiException& error) {
            return error;
        }
        // ADD_FAILURE is used because FAIL returns without a value, which a function with a result
        // cannot do. The empty exception just lets the caller continue.
        ADD_FAILURE() << "no AuthApiException";
        return AuthApiException(QString());
    }

    // Order matters here: the client's initialiser calls endpoints(), which reads the server's
    // address, and it also uses http and timers, which in turn needs the clock. Members are built
    // from top to bottom.
    testing::LoopbackHttpServer server;
    QNetworkAccessManager http;
    testing::ManualClock clock;
    testing::ManualTimerFactory timers{clock};
    HttpAuthApiClient client{http, endpoints(), 10s, timers};
};

// Pins the order of preference for the shown text. A known code wins over a technical word such as
// "Unauthorized", a readable sentence is shown as it is, and otherwise the status decides.
TEST_F(HttpAuthApiClientTest, FailedAnswersShowTheBestMessageTheyCarry)
{
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        // Chooses the call to make, since the same status can lead to other texts: true resends
        // the verification mail, false logs in.
        bool resend;
        QString message;
        std::optional<QString> code;
        std::optional<int> retry;
    };
    // Codes are normalised, so "Invalid-Credentials" becomes invalid_credentials. Retry times may
    // be text or number, under either spelling of the key: "90" gives 90 and is shown as 1:30,
    // 45.9 is cut to 45, and 0 counts as no time at all. In the list of errors, the entry "x" is
    // skipped because it is not an object.
    const Case cases[] = {
        {"code beats a technical message", 401, R"({"error":{"code":"Invalid-Credentials","message":"Unauthorized"}})",
         false, QStringLiteral("Incorrect email or password."), QStringLiteral("invalid_credentials"), std::nullopt},
        {"a plain sentence is shown as it is", 401, R"({"message":"Password expired, use the web portal"})", false,
         QStringLiteral("Password expired, use the web portal"), std::nullopt, std::nullopt},
        {"retry seconds given as text", 429, R"({"code":"verification_resend_too_soon","retryAfterSeconds":"90"})",
         true, QStringLiteral("Please wait 1:30 before requesting another verification code."),
         QStringLiteral("verification_resend_too_soon"), 90},
        {"a retry of zero counts as none", 429, R"({"code":"verification_resend_too_soon","retryAfterSeconds":0})",
         true, QStringLiteral("Please wait before requesting another verification code."),
         QStringLiteral("verification_resend_too_soon"), std::nullopt},
        {"retry time in the first of the errors", 429,
         R"({"error":{},"errors":["x",{"code":"verification_resend_limit_exceeded","retry_after_seconds":45.9}]})",
         true, QStringLiteral("Too many verification codes were requested. Try again in 45s."),
         QStringLiteral("verification_resend_limit_exceeded"), 45},
        {"an unknown status without a body", 418, QByteArray(), false,
         QStringLiteral("We could not complete that request. Please try again."), std::nullopt, std::nullopt},
        {"a technical message beats nothing", 418, R"({"error":"Forbidden"})", false, QStringLiteral("Forbidden"),
         std::nullopt, std::nullopt},
        {"a technical error word leaves it to the status", 400, R"({"error":"Forbidden"})", false,
         QStringLiteral("Please review your email and password and try again."), std::nullopt, std::nullopt},
        {"server unavailable", 503, QByteArray(), false, QStringLiteral("The server is unavailable right now."),
         std::nullopt, std::nullopt},
        {"a maintenance sentence", 503, R"({"message":"Back at noon."})", false, QStringLiteral("Back at noon."),
         std::nullopt, std::nullopt},
        {"a redirect is a failure", 302, QByteArray(), false,
         QStringLiteral("We could not complete that request. Please try again."), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.status == 302 ? testing::LoopbackHttpServer::redirect(QUrl(QStringLiteral("http://127.0.0.2:9/x")))
                               : testing::LoopbackHttpServer::json(c.body, c.status));
        const AuthApiException error =
            c.resend ? failure(client.resendEmailVerification(QStringLiteral("e"))) : failure(client.login(context()));
        EXPECT_EQ(error.message(), c.message);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.statusCode(), c.status);
        EXPECT_EQ(error.retryAfterSeconds(), c.retry);
    }
    // The last case's redirect is still the server's answer, so one more login must again report
    // the 302 itself.
    EXPECT_TRUE(failure(client.login(context())).statusCode() == 302);
    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.target.left(5), "/api/") << "a redirect was followed";
    }

    // The text under "error" can also be a code: invalid_grant is recognised as one and gives the
    // message about the expired session, unlike "Forbidden" above.
    answer(testing::LoopbackHttpServer::json(R"({"error":"invalid_grant"})", 400));
    const AuthApiException refresh = failure(client.refresh(QStringLiteral("r")));
    EXPECT_EQ(refresh.message(), QStringLiteral("Your session expired. Please sign in again."));
    EXPECT_EQ(refresh.code(), QStringLiteral("invalid_grant"));

    answer(testing::LoopbackHttpServer::json({}, 503));
    EXPECT_TRUE(failure(client.logout(QStringLiteral("r"))).isBackendUnavailable());
}

// Both failures count as the backend being unavailable, but they keep separate messages, and a
// timeout has no status code because no answer arrived.
TEST_F(HttpAuthApiClientTest, NoAnswerAndNoConnectionAreTheBackendBeingUnavailable)
{
    answer(Response{200, {}, {}, true});
    // The task starts running when it is created, so the request goes out while the loop below
    // handles events. The real 5 second deadline keeps a request that never arrives from hanging
    // the test.
    QCoro::Task<AuthSessionPayload> login = client.login(context());
    const QDeadlineTimer deadline(5000);
    while (server.requests().empty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Moves the manual clock by 10,000 ms, exactly the client's limit of 10s. It comes after the
    // request has reached the server, so the timeout hits a login that is waiting for its answer.
    timers.advance(10'000);
    const AuthApiException timedOut = failure(std::move(login));
    EXPECT_EQ(timedOut.message(), QStringLiteral("The server took too long to respond. Please try again in a moment."));
    EXPECT_EQ(timedOut.code(), QStringLiteral("backend_unavailable"));
    EXPECT_EQ(timedOut.statusCode(), std::nullopt);

    AuthApiEndpoints nowhere = endpoints();
    // Only the login address is replaced, by a local port where no server is expected, so the
    // connection is refused at once instead of running into the limit.
    nowhere.loginUri = QUrl(QStringLiteral("http://127.0.0.1:1/api/auth/login"));
    HttpAuthApiClient unreachable(http, nowhere, 10s, timers);
    const AuthApiException refused = failure(unreachable.login(context()));
    EXPECT_EQ(refused.message(), QStringLiteral("Unable to reach the server right now."));
    EXPECT_TRUE(refused.isBackendUnavailable());
}

// The answers are replaced step by step while the server keeps recording, so the index into
// requests() follows the order of the calls.
TEST_F(HttpAuthApiClientTest, RequestsCarryTheirBodiesAndTokensOnlyWhereTheyBelong)
{
    answer(testing::LoopbackHttpServer::json(kSession));
    const AuthSessionPayload session = testing::runToCompletion(client.login(context()));
    EXPECT_EQ(session.accessToken, QStringLiteral("a1"));
    // The number was in seconds, so 1750000000 becomes 1'750'000'000'000 ms. The other time, 10:00
    // at +02:00, is 8 o'clock in UTC.
    EXPECT_EQ(session.accessTokenExpiresAt->toMSecsSinceEpoch(), 1'750'000'000'000);
    EXPECT_EQ(session.refreshTokenExpiresAt->toUTC().time().hour(), 8);
    // The exact text shows that the unset display name and legal acceptance are left out instead
    // of being sent as null.
    EXPECT_EQ(server.requests()[0].body,
              R"({"email":"me@example.com","password":" secret password ","clientDeviceId":"device-1",)"
              R"("platform":"MACOS"})");
    EXPECT_EQ(server.requests()[0].header("authorization"), "");

    answer(testing::LoopbackHttpServer::json(R"({"status":"verification_required","email":"me@example.com"})", 201));
    AuthRequestContext registration = context();
    registration.displayName = QStringLiteral(" Me ");
    registration.legalAcceptance = LegalDocumentCatalog::acceptancePayload(QStringLiteral("en-US"));
    testing::runToCompletion(client.registerAccount(registration));
    const nlohmann::ordered_json sent = nlohmann::ordered_json::parse(server.requests()[1].body.toStdString());
    EXPECT_EQ(sent["displayName"], "Me");
    EXPECT_EQ(sent["legalAcceptance"]["locale"], "en-US");

    // Neither the null requestedAt nor the unreadable dueAt makes the call fail. The token is
    // trimmed before it goes into the header, and the blank second value of the payload is left
    // out of the body.
    answer(testing::LoopbackHttpServer::json(
        R"({"status":"pending","requestId":"del-1","requestedAt":null,"dueAt":"soon"})", 202));
    testing::runToCompletion(client.requestAccountDeletion(
        QStringLiteral(" tok "), AccountDeletionRequestPayload{QStringLiteral("MACOS"), QStringLiteral(" ")}));
    EXPECT_EQ(server.requests()[2].header("authorization"), "Bearer tok");
    EXPECT_EQ(server.requests()[2].body, R"({"platform":"MACOS"})");

    answer(testing::LoopbackHttpServer::json({}, 200));
    // Logout needs nothing from the body, so an empty answer is enough, and so is the array
    // further down. Login must find a session and fails on the same answer.
    EXPECT_NO_THROW(testing::runToCompletion(client.logout(QStringLiteral("r1"))));
    try {
        testing::runToCompletion(client.login(context()));
        FAIL() << "an empty session must fail";
    } catch (const FormatError& error) {
        // The status was a success, so this is a FormatError naming the first missing field. The
        // failure() helper would not catch it.
        EXPECT_EQ(error.message(), QStringLiteral("Expected \"accessToken\" to be a non-empty string."));
    }
    answer(testing::LoopbackHttpServer::json("[1]", 200));
    EXPECT_NO_THROW(testing::runToCompletion(client.logout(QStringLiteral("r1"))));

    answer(testing::LoopbackHttpServer::json(R"({"termsVersion":"t","privacyVersion":"p","termsDocumentHash":"a",)"
                                             R"("privacyDocumentHash":"b","acceptanceTextHash":"c","accepted":"FALSE",)"
                                             R"("requiresAcceptance":true,"acceptedAt":true})"));
    // A status document with values of the wrong kind is refused as a whole instead of being
    // returned with gaps. The request is a GET that still carries the JSON content type.
    EXPECT_THROW(testing::runToCompletion(client.legalStatus(QStringLiteral("tok"))), FormatError);
    EXPECT_EQ(server.requests().back().method, "GET");
    EXPECT_EQ(server.requests().back().header("content-type"), "application/json");
}

// The constructor checks the addresses, before any request could carry a password or token. One
// plain HTTP address to another host is enough to refuse the whole set, while the fixture's
// loopback addresses are accepted.
TEST_F(HttpAuthApiClientTest, EndpointsMustBeHttpsOrPlainHttpToThisMachine)
{
    AuthApiEndpoints remote = endpoints();
    remote.legalStatusUri = QUrl(QStringLiteral("http://accounts.example.com/api/legal/status"));
    EXPECT_THROW(HttpAuthApiClient(http, remote, 10s, timers), ArgumentError);
}

} // namespace
} // namespace quillory
