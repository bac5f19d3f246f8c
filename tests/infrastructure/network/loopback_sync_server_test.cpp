/*
 * Drives the account and sync clients against a loopback server that the fixture owns, so a test
 * sees both what a client makes of an answer and what it sent. A test signs a device up through
 * the account client, hands the resulting session to the sync clients as their source of tokens,
 * and runs each call to its end before the next one starts. Accounts, generations, rows and the
 * request log build up on the server during a test, so the order of calls matters. One table test
 * feeds hand-written requests straight to the protocol checker and uses no network.
 */
#include "application/services/sync_config/sync_server_addresses.h"
#include "core/quillory_error.h"
#include "core/utils/timer_factory.h"
#include "domain/models/legal_document_catalog.h"
#include "infrastructure/network/account/auth_api_exception.h"
#include "infrastructure/network/account/http_auth_api_client.h"
#include "infrastructure/network/http/http_exchange.h"
#include "infrastructure/network/sync/http_sync_pull_transport.h"
#include "infrastructure/network/sync/http_sync_push_transport.h"
#include "infrastructure/network/sync/http_sync_restore_reset_client.h"
#include "infrastructure/network/sync/http_sync_state_bootstrap_client.h"
#include "infrastructure/network/sync/sync_access_token_provider.h"
#include "infrastructure/network/sync/sync_generation_mismatch_exception.h"
#include "infrastructure/network/sync/sync_legal_acceptance_required_exception.h"
#include "infrastructure/network/sync/sync_restore_baseline_incomplete_exception.h"
#include "support/loopback_protocol_requests.h"
#include "support/loopback_sync_server.h"
#include "support/run_to_completion.h"
#include "support/signed_in_sync_device.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>

namespace quillory {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

using SignedInDevice = testing::SignedInSyncDevice;

// GoogleTest builds a new fixture for each test, so each one starts with its own server and
// request log. That is why several tests can register the same email address without clashing.
class LoopbackSyncServerTest : public ::testing::Test {
protected:
    // The addresses the program derives from its push address.
    AuthApiEndpoints endpoints() const
    {
        // Runs while the fixture is still being built, as part of the initialiser of `accounts`.
        // It may therefore use `server`, which is declared earlier, but nothing declared after
        // `accounts`.
        return *SyncServerAddresses(SyncBuildSettings{server.pushUrl().toString(), QString(), QString()})
                    .authApiEndpoints();
    }

    // Email and password are fixed, so contexts made for different devices belong to the same
    // account; that is how a second device joins the first one's library. Without acceptance the
    // field stays nullopt, which is how a test gets an account that has not agreed to the
    // documents.
    AuthRequestContext context(const QString& device, bool withAcceptance = true) const
    {
        return {.email = QStringLiteral("me@example.com"),
                .password = QStringLiteral("correct horse"),
                .clientDeviceId = device,
                .displayName = QStringLiteral("Me"),
                .legalAcceptance = withAcceptance
                                       ? std::optional(LegalDocumentCatalog::acceptancePayload(QStringLiteral("en-US")))
                                       : std::nullopt};
    }

    // Registers (accepting the documents or not), verifies and signs in from `device`.
    AuthSessionPayload signUp(const QString& device, bool withAcceptance = true)
    {
        // The three steps must run in this order: registering is what makes the server issue a
        // verification code, and the code is read from the server directly in place of an email.
        testing::runToCompletion(accounts.registerAccount(context(device, withAcceptance)));
        testing::runToCompletion(accounts.confirmEmailVerification(
            server.verificationCodeFor(QStringLiteral("me@example.com")), QStringLiteral("me@example.com")));
        // The sign-in context carries the acceptance even when the registration left it out. The
        // refusal test below still expects the account to count as not having accepted, so it
        // relies on a sign-in not recording the acceptance.
        return testing::runToCompletion(accounts.login(context(device)));
    }

    // Each mutation made here targets the same project, "p1", so a create followed by updates
    // works on one row and its version climbs. `fields` is raw JSON text and must parse, or the
    // call throws. `base` is the row version the device believes it is changing; a create leaves
    // it out.
    static SyncPushMutationRequest mutation(const QString& id, const QString& device,
                                            PendingMutationOperation operation, const char* fields,
                                            std::optional<qint64> base = std::nullopt)
    {
        return {.clientMutationId = id,
                .accountId = QStringLiteral("acc"),
                .deviceId = device,
                .entityType = SyncEntityType::project,
                .entityId = QStringLiteral("p1"),
                .operation = operation,
                .changedFields = Json::parse(fields),
                .baseRowVersion = base,
                .dependencyMutationId = std::nullopt,
                .localEnqueueSeq = 1};
    }

    // Turns the request log into "METHOD path" lines in the order of arrival, so a test can
    // compare a whole conversation with one list. A repeated or unexpected request then shows up
    // as a difference.
    QStringList requestLines() const
    {
        QStringList lines;
        for (const auto& request : server.http().requests()) {
            lines.append(QString::fromUtf8(request.method + ' ' + request.path()));
        }
        return lines;
    }

    // The declaration order matters, because members are initialised from top to bottom:
    // `accounts` takes its addresses from `server` and keeps using `http`. Moving `accounts` above
    // either of them would have it use an object that does not exist yet.
    testing::LoopbackSyncServer server;
    QNetworkAccessManager http;
    HttpAuthApiClient accounts{http, endpoints(), 10s};
};

// Follows one row through three mutations: m1 creates it at version 1, m2 updates it from version
// 1 to 2, and m3 from the other device still names version 1 and is refused. The second device's
// pulls show which of these became commits.
TEST_F(LoopbackSyncServerTest, TwoDevicesShareOneLibraryThroughTheServer)
{
    // Signing up registers and verifies the account, so the second device only needs to sign in.
    // Each device object holds its own session, which lets the refresh further down be counted for
    // one device alone.
    SignedInDevice first(accounts, signUp(QStringLiteral("device-1")));
    SignedInDevice second(accounts, testing::runToCompletion(accounts.login(context(QStringLiteral("device-2")))));
    HttpSyncStateBootstrapClient state(http, server.stateUrl(), first, 10s);
    HttpSyncPushTransport firstPush(http, server.pushUrl(), first, 10s);
    HttpSyncPushTransport secondPush(http, server.pushUrl(), second, 10s);
    HttpSyncPullTransport secondPull(http, server.pullUrl(), second, 10s);

    const SyncStateBootstrapResponse fresh = testing::runToCompletion(state.fetchState(std::nullopt));
    EXPECT_TRUE(fresh.isPristine);
    // Pushes and pulls have to name the generation they belong to, so the id from this first state
    // answer is passed to each of them below.
    const QString generation = fresh.activeGenerationId;

    // The sort order 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. If
    // any step on the way to the server and back went through floating point, it would return as
    // 9007199254740992 and the snapshot comparison below would fail.
    const std::vector<SyncPushMutationResult> created = testing::runToCompletion(firstPush.pushMutationsForGeneration(
        {mutation(QStringLiteral("m1"), QStringLiteral("device-1"), PendingMutationOperation::create,
                  R"({"id":"p1","name":"Inbox","sortOrder":9007199254740993})")},
        generation));
    // An ASSERT and not an EXPECT, because the next lines index the vector; with an empty result
    // the test has to stop here.
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].status, SyncPushMutationResultStatus::success);
    EXPECT_EQ(created[0].resolvedRowVersion, 1);

    // Cursor 0 asks for the history from its beginning. One commit exists and the page may hold
    // 200 changes, so the answer must be complete and `hasMore` false.
    const SyncPullResponse page = testing::runToCompletion(
        secondPull.pullChanges({.afterCommitId = 0, .limit = 200, .syncGenerationId = generation}));
    ASSERT_EQ(page.changes.size(), 1u);
    EXPECT_FALSE(page.hasMore);
    const SyncPullChange& change = page.changes[0];
    EXPECT_EQ(change.entityType, SyncEntityType::project);
    // The server adds its own row times to what the device sent.
    Json sent = change.snapshot;
    // The two times differ from run to run, so only their type is checked. They are then removed
    // so that the rest of the snapshot can be compared exactly.
    EXPECT_TRUE(sent["createdAt"].is_number_integer());
    EXPECT_TRUE(sent["updatedAt"].is_number_integer());
    sent.erase("createdAt");
    sent.erase("updatedAt");
    // ordered_json compares objects with their keys in order, so this also checks that the server
    // kept the order in which the device sent them.
    EXPECT_EQ(sent, Json::parse(R"({"id":"p1","name":"Inbox","sortOrder":9007199254740993})"));
    EXPECT_EQ(change.rowVersion, 1);
    EXPECT_EQ(change.originClientDeviceId, QStringLiteral("device-1"));
    // The cursor for the next page is the commit of the last change on this one. The later pull
    // continues from it and must not see the creation again.
    EXPECT_EQ(page.nextCommitId, change.commitId);

    // The first device moves the row on; the second one's change against version 1 is stale.
    testing::runToCompletion(
        firstPush.pushMutationsForGeneration({mutation(QStringLiteral("m2"), QStringLiteral("device-1"),
                                                       PendingMutationOperation::update, R"({"name":"Work"})", 1)},
                                             generation));
    // A stale mutation does not make the push throw. The call succeeds, and the refusal arrives as
    // the result of that single mutation.
    const std::vector<SyncPushMutationResult> stale = testing::runToCompletion(
        secondPush.pushMutationsForGeneration({mutation(QStringLiteral("m3"), QStringLiteral("device-2"),
                                                        PendingMutationOperation::update, R"({"name":"Home"})", 1)},
                                              generation));
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_EQ(stale[0].status, SyncPushMutationResultStatus::permanentFailure);
    EXPECT_EQ(stale[0].errorCode, QStringLiteral("stale_row_version"));
    // The result carries what the device needs to catch up: the version the row has now, 2 after
    // m2, and the row as the server holds it, with the name "Work" from m2.
    EXPECT_EQ(stale[0].resolvedRowVersion, 2);
    EXPECT_EQ((*stale[0].remoteSnapshot)["name"], "Work");

    // An expired token is refreshed once and the pull goes through.
    server.revokeAccessTokens();
    // Starting after the creation, the pull finds exactly one change, the update m2. The refused
    // m3 left no commit behind, otherwise there would be two.
    const SyncPullResponse after = testing::runToCompletion(
        secondPull.pullChanges({.afterCommitId = page.nextCommitId, .limit = 200, .syncGenerationId = generation}));
    EXPECT_EQ(after.changes.size(), 1u);
    EXPECT_EQ(second.refreshes, 1);

    // The last three lines are the expired token at work: the pull is refused, the session is
    // refreshed, and the same pull is sent again. Register and confirm appear once, while login
    // appears twice, once for each device.
    EXPECT_EQ(requestLines(),
              (QStringList{"POST /api/auth/register", "POST /api/auth/email-verification/confirm",
                           "POST /api/auth/login", "POST /api/auth/login", "GET /api/sync/state", "POST /api/sync/push",
                           "POST /api/sync/pull", "POST /api/sync/push", "POST /api/sync/push", "POST /api/sync/pull",
                           "POST /api/auth/refresh", "POST /api/sync/pull"}));
    // Counting from 0, entry 5 of the list above is the push of m1 by the first device. Adding a
    // request earlier in the test shifts this index.
    const auto& pushed = server.http().requests()[5];
    // The first device has made no call since the tokens were revoked, so its session still holds
    // the token it pushed with.
    EXPECT_EQ(pushed.header("authorization"), "Bearer " + first.session().accessToken.toUtf8());
    // Only the beginning of the body is compared, since the generation id that follows is made by
    // the server. The prefix is enough to pin the order of the first two keys.
    EXPECT_TRUE(pushed.body.startsWith(R"({"syncProtocolVersion":2,"syncGenerationId":")"));
}

// Walks through a restore in the order the server demands: start, upload the baseline, complete.
// In between it checks that completing too early is refused, and afterwards that the old
// generation no longer answers while the new one holds the uploaded row.
TEST_F(LoopbackSyncServerTest, ARestoreReplacesTheGenerationAndOldDevicesAreToldSo)
{
    SignedInDevice device(accounts, signUp(QStringLiteral("device-1")));
    HttpSyncStateBootstrapClient state(http, server.stateUrl(), device, 10s);
    HttpSyncRestoreResetClient restore(http, server.restoreResetStartUrl(), device, 20s);
    HttpSyncPullTransport pull(http, server.pullUrl(), device, 10s);
    // Kept from before the restore, so that the test can later act as a device that has not heard
    // of the new generation.
    const QString before = testing::runToCompletion(state.fetchState(std::nullopt)).activeGenerationId;

    // Starting returns both the restore's id and the id of the new generation. The upload and the
    // completion have to name the two together.
    const RestoreResetStartResponse started =
        testing::runToCompletion(restore.startRestore(std::nullopt, std::nullopt, QStringLiteral("client-r1"),
                                                      QStringLiteral("device-1"), Json::parse(R"({"projects":1})")));
    EXPECT_TRUE(started.baselineUploadRequired);
    EXPECT_TRUE(testing::runToCompletion(state.fetchState(before)).restore.isInProgress());
    // The arguments are the same as in the successful completion further down. Only the upload
    // lies between the two calls, so the missing baseline is what causes this refusal.
    EXPECT_THROW(testing::runToCompletion(
                     restore.completeRestore(QStringLiteral("device-1"), started.restoreId, started.syncGenerationId)),
                 SyncRestoreBaselineIncompleteException);

    // The baseline travels as ordinary create mutations, but through the restore client and under
    // the new generation's id, not through the push transport.
    const std::vector<SyncPushMutationResult> baseline = testing::runToCompletion(
        restore.uploadBaseline(QStringLiteral("device-1"),
                               {mutation(QStringLiteral("b1"), QStringLiteral("device-1"),
                                         PendingMutationOperation::create, R"({"name":"Restored"})")},
                               started.restoreId, started.syncGenerationId));
    EXPECT_EQ(baseline[0].status, SyncPushMutationResultStatus::success);
    // Completing confirms the generation that the start already handed out; it does not make
    // another one. The pulls below can therefore go on using `started.syncGenerationId`.
    EXPECT_EQ(testing::runToCompletion(
                  restore.completeRestore(QStringLiteral("device-1"), started.restoreId, started.syncGenerationId))
                  .syncGenerationId,
              started.syncGenerationId);

    // A try block and not EXPECT_THROW, because the exception's content matters too: it must name
    // the new generation, from which a device learns where to continue. An exception of another
    // type is not caught here and fails the test.
    try {
        testing::runToCompletion(pull.pullChanges({.afterCommitId = 0, .limit = 200, .syncGenerationId = before}));
        FAIL() << "the old generation must be refused";
    } catch (const SyncGenerationMismatchException& error) {
        EXPECT_EQ(error.currentGenerationId(), started.syncGenerationId);
    }
    // The new generation has a history of its own, so the pull starts at cursor 0 again and finds
    // just the baseline row.
    const SyncPullResponse restored = testing::runToCompletion(
        pull.pullChanges({.afterCommitId = 0, .limit = 200, .syncGenerationId = started.syncGenerationId}));
    ASSERT_EQ(restored.changes.size(), 1u);
    EXPECT_EQ(restored.changes[0].snapshot["name"], "Restored");
}

// One account passes through a chain of refusals, and each step builds on the one before:
// documents not accepted, a planted 503, a second registration, a wrong password, and finally an
// account waiting for deletion.
TEST_F(LoopbackSyncServerTest, TheServerRefusesWhatARealServiceRefusesAndFailsWhereItIsTold)
{
    // Registered without the acceptance, so that the first push meets an account that still has to
    // agree to the documents.
    SignedInDevice device(accounts, signUp(QStringLiteral("device-1"), false));
    HttpSyncPushTransport push(http, server.pushUrl(), device, 10s);
    // The generation "g" is made up and the list of mutations is empty. The legal refusal is
    // expected all the same, so the server has to check the acceptance before it looks at the
    // generation.
    EXPECT_THROW(testing::runToCompletion(push.pushMutationsForGeneration({}, QStringLiteral("g"))),
                 SyncLegalAcceptanceRequiredException);
    // The account client is not tied to one device, so calls made for a signed-in user are given
    // the access token explicitly.
    testing::runToCompletion(accounts.acceptLegalDocuments(
        LegalDocumentCatalog::acceptancePayload(QStringLiteral("en-US")), device.session().accessToken));
    EXPECT_FALSE(testing::runToCompletion(accounts.legalStatus(device.session().accessToken)).requiresAcceptance);

    // The fault takes the place of the server's own answer to a push. The last push of this test
    // expects 423, so it relies on this fault having been used up by the push right below.
    server.http().addFault({.method = "POST",
                            .path = "/api/sync/push",
                            .response = testing::LoopbackHttpServer::json(R"({"message":"down"})", 503)});
    try {
        testing::runToCompletion(push.pushMutationsForGeneration({}, QStringLiteral("g")));
        FAIL() << "the planted fault must answer";
    } catch (const StateError& error) {
        // The message names the status and the address but not the body, so the text "down" must
        // not appear in it.
        EXPECT_EQ(error.message(), QStringLiteral("sync push failed with HTTP 503 at ") + server.pushUrl().toString());
    }

    // The email address already belongs to the account created at the top of this test, so
    // registering it again must fail.
    EXPECT_THROW(testing::runToCompletion(accounts.registerAccount(context(QStringLiteral("device-1")))),
                 AuthApiException);
    try {
        // Starts from a valid context and changes only the password, so nothing else can be the
        // cause of the refusal.
        AuthRequestContext wrong = context(QStringLiteral("device-1"));
        wrong.password = QStringLiteral("wrong password");
        testing::runToCompletion(accounts.login(wrong));
        FAIL() << "a wrong password must fail";
    } catch (const AuthApiException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Incorrect email or password."));
        EXPECT_EQ(error.code(), QStringLiteral("invalid_credentials"));
    }

    // The access token is not replaced after the deletion request. The push below must be refused
    // for the state of the account, with 423, and not for its token.
    testing::runToCompletion(accounts.requestAccountDeletion(
        device.session().accessToken, AccountDeletionRequestPayload{QStringLiteral("MACOS"), QStringLiteral("en-US")}));
    try {
        testing::runToCompletion(push.pushMutationsForGeneration({}, QStringLiteral("g")));
        FAIL() << "an account being deleted must not sync";
    } catch (const StateError& error) {
        // Only the beginning is compared, and the whole message is printed when it differs.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("sync push failed with HTTP 423")))
            << error.message().toStdString();
    }
}

// Requests as a client might drift from the protocol, each with the difference the server names;
// a request as the protocol has it passes.
TEST(LoopbackProtocolRequestsTest, NamesTheFirstDifferenceOfARequestFromTheProtocol)
{
    using Request = testing::LoopbackHttpServer::Request;
    // The header sets differ by protocol: a sync GET carries no content type, while an account GET
    // does, which makes `accountGet` equal to `syncPost`. `accountPost` has no authorization
    // header, as used for signing in and registering. Some cases pass the wrong set on purpose.
    const QList<QPair<QByteArray, QByteArray>> syncPost = {
        {"accept", "application/json"}, {"content-type", "application/json"}, {"authorization", "Bearer t"}};
    const QList<QPair<QByteArray, QByteArray>> syncGet = {{"accept", "application/json"},
                                                          {"authorization", "Bearer t"}};
    const QList<QPair<QByteArray, QByteArray>> accountPost = {{"accept", "application/json"},
                                                              {"content-type", "application/json"}};
    const QList<QPair<QByteArray, QByteArray>> accountGet = {
        {"accept", "application/json"}, {"content-type", "application/json"}, {"authorization", "Bearer t"}};
    // A complete mutation with its keys in the protocol's order. The cases that damage it work on
    // a QByteArray copy, because replace() changes the array it is called on.
    const QByteArray mutation = R"({"clientMutationId":"m","accountId":"a","deviceId":"d","entityType":"project",)"
                                R"("entityId":"p","operation":"create","changedFields":{},"baseRowVersion":null,)"
                                R"("dependencyMutationId":null,"localEnqueueSeq":1})";
    // A `problem` of nullopt means that the request must pass; otherwise it is the exact sentence
    // the checker must return. `what` only labels a failure.
    struct Case {
        const char* what;
        Request request;
        std::optional<QString> problem;
    };
    // Keys are checked in order, so a misplaced key is reported as missing at the place where it
    // was due: with "mutations" before "syncGenerationId", the latter counts as missing before
    // "mutations" although it follows later. Leaving an optional key out and sending it as null
    // are different things: a pull without a generation passes, one with null does not. In the
    // restore address, r%2F1 is a single path segment with an encoded slash.
    const std::vector<Case> cases = {
        {"a pull as the protocol has it",
         {"POST", "/api/sync/pull", syncPost, R"({"afterCommitId":0,"limit":200,"syncProtocolVersion":2})"},
         std::nullopt},
        {"a push as the protocol has it",
         {"POST", "/api/sync/push", syncPost,
          R"({"syncProtocolVersion":2,"syncGenerationId":"g","mutations":[)" + mutation + "]}"},
         std::nullopt},
        {"a push with its keys out of order",
         {"POST", "/api/sync/push", syncPost, R"({"syncProtocolVersion":2,"mutations":[],"syncGenerationId":"g"})"},
         QStringLiteral("POST /api/sync/push: \"syncGenerationId\" is missing before \"mutations\".")},
        {"a mutation without its base row version",
         {"POST", "/api/sync/push", syncPost,
          QByteArray(R"({"syncProtocolVersion":2,"syncGenerationId":"g","mutations":[)") +
              QByteArray(mutation).replace(R"("baseRowVersion":null,)", "") + "]}"},
         QStringLiteral("POST /api/sync/push: \"mutations\"[0].baseRowVersion is missing before "
                        "\"mutations\"[0].dependencyMutationId.")},
        {"a mutation with an operation the protocol does not name",
         {"POST", "/api/sync/push", syncPost,
          QByteArray(R"({"syncProtocolVersion":2,"syncGenerationId":"g","mutations":[)") +
              QByteArray(mutation).replace(R"("create")", R"("insert")") + "]}"},
         QStringLiteral("POST /api/sync/push: \"mutations\"[0].operation holds \"insert\", which the protocol does "
                        "not name.")},
        {"a pull naming a null generation instead of leaving it out",
         {"POST", "/api/sync/pull", syncPost,
          R"({"afterCommitId":0,"limit":200,"syncProtocolVersion":2,"syncGenerationId":null})"},
         QStringLiteral("POST /api/sync/pull: \"syncGenerationId\" must be a string, not null.")},
        {"a pull with a cursor written as text",
         {"POST", "/api/sync/pull", syncPost, R"({"afterCommitId":"0","limit":200,"syncProtocolVersion":2})"},
         QStringLiteral("POST /api/sync/pull: \"afterCommitId\" must be an integer.")},
        {"a state request with a query of its own",
         {"GET", "/api/sync/state?generation=g", syncGet, {}},
         QStringLiteral("GET /api/sync/state: the query parameter \"generation\" is not the protocol's.")},
        {"a state request with a content type",
         {"GET", "/api/sync/state", syncPost, {}},
         QStringLiteral("GET /api/sync/state: a request without a body carries no \"content-type\" header.")},
        {"a push whose token is not a bearer token",
         {"POST",
          "/api/sync/push",
          {{"accept", "application/json"}, {"content-type", "application/json"}, {"authorization", "Basic t"}},
          R"({"syncProtocolVersion":2,"syncGenerationId":"g","mutations":[]})"},
         QStringLiteral("POST /api/sync/push: the \"authorization\" header must be \"Bearer \" and the access "
                        "token.")},
        {"a push sent as GET",
         {"GET", "/api/sync/push", syncGet, {}},
         QStringLiteral("/api/sync/push is sent with POST, not GET.")},
        {"a sign-in carrying a display name",
         {"POST", "/api/auth/login", accountPost,
          R"({"email":"e","password":"p","clientDeviceId":"d","platform":"MACOS","displayName":"Me"})"},
         QStringLiteral("POST /api/auth/login: \"displayName\" is not a key of this request.")},
        {"a refresh carrying a token it does not need",
         {"POST", "/api/auth/refresh", accountGet, R"({"refreshToken":"r"})"},
         QStringLiteral("POST /api/auth/refresh: this request carries no \"authorization\" header.")},
        {"a legal status asked with a blank token",
         {"GET",
          "/api/legal/status",
          {{"accept", "application/json"}, {"content-type", "application/json"}, {"authorization", "Bearer  "}},
          {}},
         QStringLiteral("GET /api/legal/status: the \"authorization\" header must be \"Bearer \" and the access "
                        "token.")},
        {"a legal status asked without a token: the service's refusal, not the protocol's",
         {"GET", "/api/legal/status", accountPost, {}},
         std::nullopt},
        {"a legal status asked without the account protocol's content type",
         {"GET", "/api/legal/status", syncGet, {}},
         QStringLiteral("GET /api/legal/status: the \"content-type\" header must be application/json.")},
        {"a registration whose acceptance lacks a digest",
         {"POST", "/api/auth/register", accountPost,
          R"({"email":"e","password":"p","clientDeviceId":"d","platform":"MACOS","legalAcceptance":)"
          R"({"termsVersion":"t","privacyVersion":"p","termsDocumentHash":"h","privacyDocumentHash":"h"}})"},
         QStringLiteral("POST /api/auth/register: \"legalAcceptance\".acceptanceTextHash is missing.")},
        {"a restore's baseline as the protocol has it",
         {"POST", "/api/sync/restore-reset/r%2F1/baseline", syncPost,
          R"({"syncGenerationId":"g","deviceId":"d","mutations":[]})"},
         std::nullopt},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports each case that differs,
    // labelled with its `what`.
    for (const Case& item : cases) {
        EXPECT_EQ(testing::LoopbackProtocolRequests::problemWith(item.request), item.problem) << item.what;
    }
}

// No account exists in this test, yet the expected answer is the protocol refusal and not a failed
// sign-in. The shape of a request is therefore checked before its credentials.
TEST_F(LoopbackSyncServerTest, ARequestThatDiffersFromTheProtocolIsRefusedWithTheDifference)
{
    // Sends through the bare exchange, because the body is written by hand and leaves out the
    // device id.
    HttpExchange exchange(http, 10s, QtTimerFactory::shared());
    HttpExchange::Request request{.method = "POST",
                                  .url = server.apiUrl(QStringLiteral("auth/login")),
                                  .headers = {{"accept", "application/json"}, {"content-type", "application/json"}},
                                  .body =
                                      R"({"email":"me@example.com","password":"correct horse","platform":"MACOS"})"};
    const HttpExchange::Outcome outcome = testing::runToCompletion(exchange.send(request));
    // The exchange reports a 400 as an ordinary outcome and does not throw, which leaves the body
    // available for the checks below.
    EXPECT_EQ(outcome.status, 400);
    const Json body = Json::parse(outcome.body.toStdString());
    EXPECT_EQ(body["errorCode"], "request_does_not_match_protocol");
    EXPECT_EQ(body["errorMessage"], "POST /api/auth/login: \"clientDeviceId\" is missing before \"platform\".");
}

// The service in its oversized-answer mode: every client reads an answer up to its bound and
// fails with a clear error beyond it, whether the answer announced its length or not.
TEST_F(LoopbackSyncServerTest, AnswersLargerThanTheBoundAreRefusedUnread)
{
    // Signing up and fetching the generation must come before the first call to `answerOversized`,
    // since they need ordinary answers.
    SignedInDevice device(accounts, signUp(QStringLiteral("device-1")));
    HttpSyncStateBootstrapClient state(http, server.stateUrl(), device, 10s);
    HttpSyncPullTransport pull(http, server.pullUrl(), device, 10s);
    HttpSyncPushTransport push(http, server.pushUrl(), device, 10s);
    const QString generation = testing::runToCompletion(state.fetchState(std::nullopt)).activeGenerationId;
    const QString accessToken = device.session().accessToken;
    const SyncPullRequest firstPage{.afterCommitId = 0, .limit = 200, .syncGenerationId = generation};
    // 50 MiB is 52,428,800 bytes, well over the bound of 16 MiB, or 16,777,216 bytes, that the
    // messages name.
    constexpr qint64 oversized = 50 * 1024 * 1024;
    const QString bound = QStringLiteral("16 MiB");
    // The clients return tasks of different types, so each call is wrapped in a lambda that awaits
    // the result and drops it; that gives the table one common type. A coroutine lambda reaches
    // its captures through the closure, so the closure must outlive the task. Here it lives in
    // `cases`, and the loop finishes each task before moving on.
    const struct {
        QByteArray path;
        bool announcesLength;
        std::function<QCoro::Task<>()> call;
        QString failure;
    } cases[] = {
        {"/api/sync/pull", true,
         [&]() -> QCoro::Task<> {
             QCoro::Task<SyncPullResponse> page = pull.pullChanges(firstPage);
             co_await std::move(page);
         },
         QStringLiteral("sync pull answer is larger than ") + bound + QStringLiteral(" at ") +
             server.pullUrl().toString() + QStringLiteral("; it was not read.")},
        {"/api/sync/pull", false,
         [&]() -> QCoro::Task<> {
             // The same pull, but nothing tells the client the size in advance, so the bound can
             // only be noticed while data arrives. The error must read the same as with an
             // announced length.
             QCoro::Task<SyncPullResponse> page = pull.pullChanges(firstPage);
             co_await std::move(page);
         },
         QStringLiteral("sync pull answer is larger than ") + bound + QStringLiteral(" at ") +
             server.pullUrl().toString() + QStringLiteral("; it was not read.")},
        {"/api/sync/push", false,
         [&]() -> QCoro::Task<> {
             QCoro::Task<std::vector<SyncPushMutationResult>> results = push.pushMutationsForGeneration({}, generation);
             co_await std::move(results);
         },
         QStringLiteral("sync push answer is larger than ") + bound + QStringLiteral(" at ") +
             server.pushUrl().toString() + QStringLiteral("; it was not read.")},
        {"/api/sync/state", true,
         [&]() -> QCoro::Task<> {
             QCoro::Task<SyncStateBootstrapResponse> fetched = state.fetchState(generation);
             co_await std::move(fetched);
         },
         QStringLiteral("sync state answer is larger than ") + bound + QStringLiteral(" at ") +
             server.stateUrl().toString() + QStringLiteral("; it was not read.")},
        {"/api/legal/status", false,
         [&]() -> QCoro::Task<> {
             // The account client words its error differently from the sync clients: it gives the
             // bound but neither the operation nor the address.
             QCoro::Task<LegalDocumentStatusPayload> status = accounts.legalStatus(accessToken);
             co_await std::move(status);
         },
         QStringLiteral("The server sent an answer larger than Quillory accepts (more than ") + bound +
             QStringLiteral(").")},
    };
    for (const auto& testCase : cases) {
        // Has to be set before the call it is meant for. The state request after the loop expects
        // a normal answer again, so it relies on the setting for that path being over by then.
        server.answerOversized(testCase.path, oversized, testCase.announcesLength);
        try {
            testing::runToCompletion(testCase.call());
            // ADD_FAILURE records the failure without leaving the test, so the remaining cases
            // still run.
            ADD_FAILURE() << testCase.path.toStdString() << " was read whole";
        } catch (const QuilloryError& error) {
            // Compared as std::string so that GoogleTest prints both messages as readable text
            // when they differ.
            EXPECT_EQ(error.message().toStdString(), testCase.failure.toStdString()) << testCase.path.toStdString();
        }
    }
    // The bound is on size alone: the same answers under it are read as ever.
    EXPECT_NO_THROW(testing::runToCompletion(state.fetchState(generation)));
}

} // namespace
} // namespace quillory
