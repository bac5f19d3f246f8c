/*
 * Checks how the sync clients behave on the wire, against a plain HTTP server that gives scripted
 * answers and keeps a log of the requests. The fixture builds each client around the same server,
 * token provider and hand-driven timers; a test scripts the answers, runs a call to its end, and
 * compares the result and the log with what it expects. The scripted answer is chosen by the
 * length of the log, so a test that starts a second script of several answers must clear the log
 * first. Timeouts depend on a clock that moves only when a test advances it.
 */
#include "core/quillory_error.h"
#include "core/timeout_error.h"
#include "infrastructure/network/http/http_connection_error.h"
#include "infrastructure/network/scripted_token_provider.h"
#include "infrastructure/network/sync/http_sync_pull_transport.h"
#include "infrastructure/network/sync/http_sync_push_transport.h"
#include "infrastructure/network/sync/http_sync_restore_reset_client.h"
#include "infrastructure/network/sync/http_sync_state_bootstrap_client.h"
#include "infrastructure/network/sync/sync_generation_mismatch_exception.h"
#include "infrastructure/network/sync/sync_restore_in_progress_exception.h"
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

// The smallest answer that a push without mutations accepts as success.
const QByteArray kEmptyResults = R"({"results":[]})";
// A full state answer. Its generation "g1" differs from the id sent in the test that reads it, so
// the client must be taking the value from the answer.
const QByteArray kState = R"({"syncProtocolVersion":2,"activeGenerationId":"g1","latestCommitId":4,)"
                          R"("isPristine":false,"hasCloudHistory":true,"visibleCounts":{"projects":1,)"
                          R"("conversations":1,"dialogs":1,"snippets":0},"restore":{"status":"NONE"},)"
                          R"("requiredAction":"none"})";

class HttpSyncTransportsTest : public ::testing::Test {
protected:
    HttpSyncPushTransport push() { return {http, server.url(QStringLiteral("/api/sync/push")), tokens, 10s, timers}; }
    // The path can be replaced so that a test can give the address a query of its own.
    HttpSyncStateBootstrapClient state(const QString& path = QStringLiteral("/api/sync/state"))
    {
        return {http, server.url(path), tokens, 10s, timers};
    }
    // Only the address for starting a restore is given; the client works out the upload and
    // completion addresses from it.
    HttpSyncRestoreResetClient restore()
    {
        return {http, server.url(QStringLiteral("/api/sync/restore-reset/start")), tokens, 20s, timers};
    }

    // Answers in turn, the last one for every request after it.
    void answer(std::vector<Response> responses)
    {
        // The responses are captured by value, because the handler stays with the server after
        // this method has returned.
        server.setHandler([this, responses](const auto&) {
            // The request being answered is already in the log, so the first one sees a size of 1.
            // With two responses, request 1 gives min(1, 2) - 1 = 0 and request 3 gives min(3, 2)
            // - 1 = 1, the last one again. The list must hold at least one response, since 0 - 1
            // would wrap around.
            const std::size_t index = std::min(server.requests().size(), responses.size()) - 1;
            return responses[index];
        });
    }

    // An empty string stands for success, so a table can hold the expected message for both
    // outcomes. Exceptions that are not a QuilloryError pass through and fail the test.
    QString failureOf(QCoro::Task<std::vector<SyncPushMutationResult>> task)
    {
        try {
            testing::runToCompletion(std::move(task));
        } catch (const QuilloryError& error) {
            return error.message();
        }
        return QString();
    }

    // Holds one entry for each request, so comparing the list checks the number of requests as
    // well as the tokens they carried.
    QByteArrayList authorizations() const
    {
        QByteArrayList values;
        for (const auto& request : server.requests()) {
            values.append(request.header("authorization"));
        }
        return values;
    }

    testing::LoopbackHttpServer server;
    QNetworkAccessManager http;
    // Starts with "t1" and has one refreshed token, "t2", lined up; a second refresh would yield
    // none.
    testing::ScriptedTokenProvider tokens{QStringLiteral("t1"), {QStringLiteral("t2")}};
    testing::ManualClock clock;
    // Must come after `clock`, which it is built on.
    testing::ManualTimerFactory timers{clock};
};

TEST_F(HttpSyncTransportsTest, APushSendsItsBodyWithJsonHeadersAndTheBearerToken)
{
    answer({testing::LoopbackHttpServer::json(R"({"results":[{"status":"success","clientMutationId":"m1",)"
                                              R"("resolvedRowVersion":1}]})")});
    HttpSyncPushTransport transport = push();
    // The base row version and the dependency are left unset here, and the expected body below
    // shows that they are sent as null and not left out.
    SyncPushMutationRequest mutation{.clientMutationId = QStringLiteral("m1"),
                                     .accountId = QStringLiteral("acc"),
                                     .deviceId = QStringLiteral("device-1"),
                                     .entityType = SyncEntityType::project,
                                     .entityId = QStringLiteral("p1"),
                                     .operation = PendingMutationOperation::create,
                                     .changedFields = nlohmann::ordered_json::object(),
                                     .localEnqueueSeq = 1};
    const std::vector<SyncPushMutationResult> results =
        testing::runToCompletion(transport.pushMutationsForGeneration({mutation}, QStringLiteral("g1")));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].resolvedRowVersion, 1);

    ASSERT_EQ(server.requests().size(), 1u);
    const auto& request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/sync/push");
    EXPECT_EQ(request.header("accept"), "application/json");
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_EQ(request.header("authorization"), "Bearer t1");
    // Compares the body as bytes and not as parsed JSON, so the order of the keys and the explicit
    // nulls are pinned too.
    EXPECT_EQ(request.body,
              QByteArray(R"({"syncProtocolVersion":2,"syncGenerationId":"g1","mutations":[{"clientMutationId":"m1",)"
                         R"("accountId":"acc","deviceId":"device-1","entityType":"project","entityId":"p1",)"
                         R"("operation":"create","changedFields":{},"baseRowVersion":null,)"
                         R"("dependencyMutationId":null,"localEnqueueSeq":1}]})"));
}

TEST_F(HttpSyncTransportsTest, ARefusedTokenIsRefreshedAndTheRequestSentOnceMore)
{
    // `refreshed` lists the tokens handed out after the first, `answers` the responses in turn,
    // and `sent` the authorization header of each request that must arrive. An empty `failure`
    // means success.
    struct Case {
        const char* name;
        std::optional<QString> first;
        std::deque<std::optional<QString>> refreshed;
        std::vector<Response> answers;
        QByteArrayList sent;
        QString failure;
    };
    const QString url = server.url(QStringLiteral("/api/sync/push")).toString();
    // A single answer serves every request of its case, so "401 twice" needs only one entry; "t3"
    // is ready there, but must not be sent. A blank refreshed token counts as none and leads to no
    // second request. With a blank first token the header arrives as a bare "Bearer", and "t2" is
    // not tried. For a push 201 is an error, unlike for the restore calls further down.
    const Case cases[] = {
        {"401 then success",
         QStringLiteral("t1"),
         {QStringLiteral("t2")},
         {testing::LoopbackHttpServer::json({}, 401), testing::LoopbackHttpServer::json(kEmptyResults)},
         {"Bearer t1", "Bearer t2"},
         QString()},
        {"401 twice is not sent a third time",
         QStringLiteral("t1"),
         {QStringLiteral("t2"), QStringLiteral("t3")},
         {testing::LoopbackHttpServer::json({}, 401)},
         {"Bearer t1", "Bearer t2"},
         QStringLiteral("sync push failed with HTTP 401 at ") + url},
        {"403 with a blank refreshed token",
         QStringLiteral("t1"),
         {QStringLiteral("  ")},
         {testing::LoopbackHttpServer::json({}, 403)},
         {"Bearer t1"},
         QStringLiteral("sync push failed with HTTP 403 at ") + url},
        {"401 with a blank first token",
         QStringLiteral(" "),
         {QStringLiteral("t2")},
         {testing::LoopbackHttpServer::json({}, 401)},
         {"Bearer"},
         QStringLiteral("sync push failed with HTTP 401 at ") + url},
        {"201 is no success",
         QStringLiteral("t1"),
         {},
         {testing::LoopbackHttpServer::json(kEmptyResults, 201)},
         {"Bearer t1"},
         QStringLiteral("sync push failed with HTTP 201 at ") + url},
        {"a redirect is not followed",
         QStringLiteral("t1"),
         {},
         {testing::LoopbackHttpServer::redirect(QUrl(QStringLiteral("http://127.0.0.2:9/steal")), 307)},
         {"Bearer t1"},
         QStringLiteral("sync push failed with HTTP 307 at ") + url},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log has to be empty before each case, both because it selects the answer and because
        // its headers are compared at the end.
        server.clearRequests();
        // Replaces the whole provider, so tokens left over from the case before cannot leak into
        // this one.
        tokens = testing::ScriptedTokenProvider(c.first, c.refreshed);
        answer(c.answers);
        HttpSyncPushTransport transport = push();
        EXPECT_EQ(failureOf(transport.pushMutationsForGeneration({}, QStringLiteral("g1"))), c.failure);
        EXPECT_EQ(authorizations(), c.sent);
    }
}

TEST_F(HttpSyncTransportsTest, TheStateClientRefreshesOnlyAfter401AndNamesItsAddressWithoutTheQuery)
{
    // The fixture has "t2" ready, so a refresh after this 403 would be possible; the zero count of
    // refreshes below shows that none is tried.
    answer({testing::LoopbackHttpServer::json({}, 403)});
    HttpSyncStateBootstrapClient client = state(QStringLiteral("/api/sync/state?region=eu"));
    try {
        testing::runToCompletion(client.fetchState(QStringLiteral(" g1 ")));
        FAIL() << "a 403 must fail";
    } catch (const StateError& error) {
        // The error gives the address without its query, although the request itself carried both
        // the region and the generation.
        EXPECT_EQ(error.message(), QStringLiteral("sync state failed with HTTP 403 at ") +
                                       server.url(QStringLiteral("/api/sync/state")).toString());
    }
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    // The id " g1 " is trimmed and added after the query the address already had.
    EXPECT_EQ(server.requests()[0].target, "/api/sync/state?region=eu&clientGenerationId=g1");
    EXPECT_EQ(server.requests()[0].header("content-type"), "");
    EXPECT_EQ(tokens.refreshes, 0);

    server.clearRequests();
    answer({testing::LoopbackHttpServer::json(kState)});
    HttpSyncStateBootstrapClient plain = state();
    // The ampersand and the space must be encoded, or "a&b c" would be split into two query
    // parameters.
    EXPECT_EQ(testing::runToCompletion(plain.fetchState(QStringLiteral("a&b c"))).activeGenerationId,
              QStringLiteral("g1"));
    EXPECT_EQ(server.requests()[0].target, "/api/sync/state?clientGenerationId=a%26b%20c");
    // An id of nothing but spaces counts as no id, so the parameter is left out altogether.
    testing::runToCompletion(plain.fetchState(QStringLiteral("   ")));
    EXPECT_EQ(server.requests()[1].target, "/api/sync/state");
}

TEST_F(HttpSyncTransportsTest, ErrorBodiesBecomeTheSyncExceptionsTheyName)
{
    // The body names the error but no current generation. The exception must still be raised, with
    // an empty id, which is why the expected message ends in "is .".
    answer({testing::LoopbackHttpServer::json(R"({"error_code":"SYNC_GENERATION_MISMATCH"})", 409)});
    HttpSyncPushTransport transport = push();
    try {
        testing::runToCompletion(transport.pushMutationsForGeneration({}, QStringLiteral("g0")));
        FAIL() << "a mismatch must fail";
    } catch (const SyncGenerationMismatchException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("sync generation mismatch at ") +
                                       server.url(QStringLiteral("/api/sync/push")).toString() +
                                       QStringLiteral("; current generation is ."));
        EXPECT_EQ(error.code(), QStringLiteral("SYNC_GENERATION_MISMATCH"));
        EXPECT_EQ(error.currentGenerationId(), QString());
        EXPECT_EQ(error.statusCode(), 409);
    }

    // A 200 would be a success, so it is swapped for 418, and the statuses sent are 418, 400 and
    // 503. The same exception is expected for each, so the action named in the body decides and
    // not the status.
    for (const int status : {200, 400, 503}) {
        answer(
            {testing::LoopbackHttpServer::json(R"({"requiredAction":"wait_or_reset"})", status == 200 ? 418 : status)});
        HttpSyncPullTransport pull(http, server.url(QStringLiteral("/api/sync/pull")), tokens, 10s, timers);
        EXPECT_THROW(testing::runToCompletion(pull.pullChanges({})), SyncRestoreInProgressException) << status;
    }
}

TEST_F(HttpSyncTransportsTest, AServerThatNeverAnswersTimesOutAfterTheLimit)
{
    answer({Response{200, {}, {}, true}});
    HttpSyncPushTransport transport = push();
    // A QCoro task starts running as soon as it is created, so the request is on its way while the
    // test keeps control and can move the clock.
    QCoro::Task<std::vector<SyncPushMutationResult>> pushing =
        transport.pushMutationsForGeneration({}, QStringLiteral("g1"));
    // This deadline runs on real time and only keeps the loop from waiting forever. The 10 s limit
    // under test belongs to the manual clock.
    const QDeadlineTimer deadline(5000);
    while (server.requests().empty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_EQ(server.requests().size(), 1u);
    // Stops one millisecond short of the limit; the second step makes it 9,999 + 1 = 10,000 ms,
    // exactly the 10 s the transport was given.
    timers.advance(9'999);
    QCoreApplication::processEvents();
    timers.advance(1);
    try {
        testing::runToCompletion(std::move(pushing));
        FAIL() << "the push must time out";
    } catch (const TimeoutError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("sync push request timed out after 0:00:10.000000 at ") +
                                       server.url(QStringLiteral("/api/sync/push")).toString());
        EXPECT_EQ(error.limit(), 10s);
    }
}

TEST_F(HttpSyncTransportsTest, RestoreRequestsGoToTheRestoresOwnAddressesAndAcceptAny2xx)
{
    const QUrl start(QStringLiteral("https://sync.example.com/v1/restore-reset/start?x=1"));
    // The last segment, "start", gives way to the restore's id and the action, and the query
    // stays. Slash, question mark, hash and percent sign in the id are encoded, so "r/1?#%"
    // remains one segment.
    EXPECT_EQ(HttpSyncRestoreResetClient::restoreChildUri(start, QStringLiteral("r/1?#%"), QStringLiteral("baseline"))
                  .toString(QUrl::FullyEncoded),
              QStringLiteral("https://sync.example.com/v1/restore-reset/r%2F1%3F%23%25/baseline?x=1"));
    // When the address does not end in "start", nothing is cut off and the id and action are
    // appended.
    EXPECT_EQ(HttpSyncRestoreResetClient::restoreChildUri(QUrl(QStringLiteral("https://h/reset")), QStringLiteral("r1"),
                                                          QStringLiteral("complete"))
                  .toString(QUrl::FullyEncoded),
              QStringLiteral("https://h/reset/r1/complete"));

    // A 202 is accepted here, while a push treats even 201 as a failure.
    answer({testing::LoopbackHttpServer::json(R"({"status":"COMPLETED","syncGenerationId":"g2"})", 202)});
    HttpSyncRestoreResetClient client = restore();
    EXPECT_EQ(testing::runToCompletion(
                  client.completeRestore(QStringLiteral("device-1"), QStringLiteral("r 1"), QStringLiteral("g2")))
                  .syncGenerationId,
              QStringLiteral("g2"));
    EXPECT_EQ(server.requests()[0].target, "/api/sync/restore-reset/r%201/complete");
    EXPECT_EQ(server.requests()[0].body, R"({"syncGenerationId":"g2","deviceId":"device-1"})");

    // 403 is never refreshed here.
    server.clearRequests();
    answer({testing::LoopbackHttpServer::json({}, 403)});
    EXPECT_THROW(
        testing::runToCompletion(client.completeRestore(QStringLiteral("d"), QStringLiteral("r"), QStringLiteral("g"))),
        StateError);
    // One request in the log means that it was not repeated, although "t2" was still available.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpSyncTransportsTest, AddressesMustBeHttpsOrPlainHttpToThisMachine)
{
    // Only constructs the transport, which is where the address is checked; no request is sent, so
    // the hosts need not exist. A refusal must also carry the expected message.
    const auto accepts = [this](const char* address) {
        try {
            HttpSyncPullTransport(http, QUrl(QString::fromUtf8(address)), tokens, 10s, timers);
            return true;
        } catch (const ArgumentError& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("sync pull URI must be an absolute http(s) URL.")));
            return false;
        }
    };
    EXPECT_TRUE(accepts("https://sync.example.com/api/sync/pull"));
    EXPECT_TRUE(accepts("http://127.0.0.1:8787/api/sync/pull"));
    // The whole 127.x.x.x range is this machine, not just 127.0.0.1.
    EXPECT_TRUE(accepts("http://127.4.5.6/pull"));
    EXPECT_TRUE(accepts("http://[::1]:80/pull"));
    EXPECT_TRUE(accepts("http://localhost/pull"));
    EXPECT_FALSE(accepts("http://sync.example.com/api/sync/pull"));
    // An address in a private network is still another machine, so plain HTTP to it is refused.
    EXPECT_FALSE(accepts("http://10.0.0.1/pull"));
    // The host is local, but the scheme is neither http nor https.
    EXPECT_FALSE(accepts("ftp://127.0.0.1/pull"));
    EXPECT_FALSE(accepts("/api/sync/pull"));
}

TEST_F(HttpSyncTransportsTest, AConnectionThatFailsIsTheHttpClientsError)
{
    // Relies on nothing listening on port 1 of this machine, so the connection fails before any
    // HTTP status exists. The error has to be the HTTP layer's own type.
    HttpSyncPullTransport pull(http, QUrl(QStringLiteral("http://127.0.0.1:1/api/sync/pull")), tokens, 10s, timers);
    EXPECT_THROW(testing::runToCompletion(pull.pullChanges({})), HttpConnectionError);
}

} // namespace
} // namespace quillory
