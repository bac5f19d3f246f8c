#include "application/services/sync_config/sync_server_addresses.h"
#include "core/quillory_error.h"
#include "domain/models/legal_document_catalog.h"
#include "infrastructure/network/account/auth_api_exception.h"
#include "infrastructure/network/account/http_auth_api_client.h"
#include "infrastructure/network/sync/http_sync_pull_transport.h"
#include "infrastructure/network/sync/http_sync_push_transport.h"
#include "infrastructure/network/sync/http_sync_restore_reset_client.h"
#include "infrastructure/network/sync/http_sync_state_bootstrap_client.h"
#include "infrastructure/network/sync/sync_access_token_provider.h"
#include "infrastructure/network/sync/sync_generation_mismatch_exception.h"
#include "infrastructure/network/sync/sync_legal_acceptance_required_exception.h"
#include "infrastructure/network/sync/sync_restore_baseline_incomplete_exception.h"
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

class LoopbackSyncServerTest : public ::testing::Test {
protected:
    // The addresses the program derives from its push address.
    AuthApiEndpoints endpoints() const
    {
        return *SyncServerAddresses(SyncBuildSettings{server.pushUrl().toString(), QString(), QString()})
                    .authApiEndpoints();
    }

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
        testing::runToCompletion(accounts.registerAccount(context(device, withAcceptance)));
        testing::runToCompletion(accounts.confirmEmailVerification(
            server.verificationCodeFor(QStringLiteral("me@example.com")), QStringLiteral("me@example.com")));
        return testing::runToCompletion(accounts.login(context(device)));
    }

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

    QStringList requestLines() const
    {
        QStringList lines;
        for (const auto& request : server.http().requests()) {
            lines.append(QString::fromUtf8(request.method + ' ' + request.path()));
        }
        return lines;
    }

    testing::LoopbackSyncServer server;
    QNetworkAccessManager http;
    HttpAuthApiClient accounts{http, endpoints(), 10s};
};

TEST_F(LoopbackSyncServerTest, TwoDevicesShareOneLibraryThroughTheServer)
{
    SignedInDevice first(accounts, signUp(QStringLiteral("device-1")));
    SignedInDevice second(accounts, testing::runToCompletion(accounts.login(context(QStringLiteral("device-2")))));
    HttpSyncStateBootstrapClient state(http, server.stateUrl(), first, 10s);
    HttpSyncPushTransport firstPush(http, server.pushUrl(), first, 10s);
    HttpSyncPushTransport secondPush(http, server.pushUrl(), second, 10s);
    HttpSyncPullTransport secondPull(http, server.pullUrl(), second, 10s);

    const SyncStateBootstrapResponse fresh = testing::runToCompletion(state.fetchState(std::nullopt));
    EXPECT_TRUE(fresh.isPristine);
    const QString generation = fresh.activeGenerationId;

    const std::vector<SyncPushMutationResult> created = testing::runToCompletion(firstPush.pushMutationsForGeneration(
        {mutation(QStringLiteral("m1"), QStringLiteral("device-1"), PendingMutationOperation::create,
                  R"({"id":"p1","name":"Inbox","sortOrder":9007199254740993})")},
        generation));
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].status, SyncPushMutationResultStatus::success);
    EXPECT_EQ(created[0].resolvedRowVersion, 1);

    const SyncPullResponse page = testing::runToCompletion(
        secondPull.pullChanges({.afterCommitId = 0, .limit = 200, .syncGenerationId = generation}));
    ASSERT_EQ(page.changes.size(), 1u);
    EXPECT_FALSE(page.hasMore);
    const SyncPullChange& change = page.changes[0];
    EXPECT_EQ(change.entityType, SyncEntityType::project);
    // The server adds its own row times to what the device sent.
    Json sent = change.snapshot;
    EXPECT_TRUE(sent["createdAt"].is_number_integer());
    EXPECT_TRUE(sent["updatedAt"].is_number_integer());
    sent.erase("createdAt");
    sent.erase("updatedAt");
    EXPECT_EQ(sent, Json::parse(R"({"id":"p1","name":"Inbox","sortOrder":9007199254740993})"));
    EXPECT_EQ(change.rowVersion, 1);
    EXPECT_EQ(change.originClientDeviceId, QStringLiteral("device-1"));
    EXPECT_EQ(page.nextCommitId, change.commitId);

    // The first device moves the row on; the second one's change against version 1 is stale.
    testing::runToCompletion(
        firstPush.pushMutationsForGeneration({mutation(QStringLiteral("m2"), QStringLiteral("device-1"),
                                                       PendingMutationOperation::update, R"({"name":"Work"})", 1)},
                                             generation));
    const std::vector<SyncPushMutationResult> stale = testing::runToCompletion(
        secondPush.pushMutationsForGeneration({mutation(QStringLiteral("m3"), QStringLiteral("device-2"),
                                                        PendingMutationOperation::update, R"({"name":"Home"})", 1)},
                                              generation));
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_EQ(stale[0].status, SyncPushMutationResultStatus::permanentFailure);
    EXPECT_EQ(stale[0].errorCode, QStringLiteral("stale_row_version"));
    EXPECT_EQ(stale[0].resolvedRowVersion, 2);
    EXPECT_EQ((*stale[0].remoteSnapshot)["name"], "Work");

    // An expired token is refreshed once and the pull goes through.
    server.expireAccessTokens();
    const SyncPullResponse after = testing::runToCompletion(
        secondPull.pullChanges({.afterCommitId = page.nextCommitId, .limit = 200, .syncGenerationId = generation}));
    EXPECT_EQ(after.changes.size(), 1u);
    EXPECT_EQ(second.refreshes, 1);

    EXPECT_EQ(requestLines(),
              (QStringList{"POST /api/auth/register", "POST /api/auth/email-verification/confirm",
                           "POST /api/auth/login", "POST /api/auth/login", "GET /api/sync/state", "POST /api/sync/push",
                           "POST /api/sync/pull", "POST /api/sync/push", "POST /api/sync/push", "POST /api/sync/pull",
                           "POST /api/auth/refresh", "POST /api/sync/pull"}));
    const auto& pushed = server.http().requests()[5];
    EXPECT_EQ(pushed.header("authorization"), "Bearer " + first.session().accessToken.toUtf8());
    EXPECT_TRUE(pushed.body.startsWith(R"({"syncProtocolVersion":2,"syncGenerationId":")"));
}

TEST_F(LoopbackSyncServerTest, ARestoreReplacesTheGenerationAndOldDevicesAreToldSo)
{
    SignedInDevice device(accounts, signUp(QStringLiteral("device-1")));
    HttpSyncStateBootstrapClient state(http, server.stateUrl(), device, 10s);
    HttpSyncRestoreResetClient restore(http, server.restoreResetStartUrl(), device, 20s);
    HttpSyncPullTransport pull(http, server.pullUrl(), device, 10s);
    const QString before = testing::runToCompletion(state.fetchState(std::nullopt)).activeGenerationId;

    const RestoreResetStartResponse started =
        testing::runToCompletion(restore.startRestore(std::nullopt, std::nullopt, QStringLiteral("client-r1"),
                                                      QStringLiteral("device-1"), Json::parse(R"({"projects":1})")));
    EXPECT_TRUE(started.baselineUploadRequired);
    EXPECT_TRUE(testing::runToCompletion(state.fetchState(before)).restore.isInProgress());
    EXPECT_THROW(testing::runToCompletion(
                     restore.completeRestore(QStringLiteral("device-1"), started.restoreId, started.syncGenerationId)),
                 SyncRestoreBaselineIncompleteException);

    const std::vector<SyncPushMutationResult> baseline = testing::runToCompletion(
        restore.uploadBaseline(QStringLiteral("device-1"),
                               {mutation(QStringLiteral("b1"), QStringLiteral("device-1"),
                                         PendingMutationOperation::create, R"({"name":"Restored"})")},
                               started.restoreId, started.syncGenerationId));
    EXPECT_EQ(baseline[0].status, SyncPushMutationResultStatus::success);
    EXPECT_EQ(testing::runToCompletion(
                  restore.completeRestore(QStringLiteral("device-1"), started.restoreId, started.syncGenerationId))
                  .syncGenerationId,
              started.syncGenerationId);

    try {
        testing::runToCompletion(pull.pullChanges({.afterCommitId = 0, .limit = 200, .syncGenerationId = before}));
        FAIL() << "the old generation must be refused";
    } catch (const SyncGenerationMismatchException& error) {
        EXPECT_EQ(error.currentGenerationId(), started.syncGenerationId);
    }
    const SyncPullResponse restored = testing::runToCompletion(
        pull.pullChanges({.afterCommitId = 0, .limit = 200, .syncGenerationId = started.syncGenerationId}));
    ASSERT_EQ(restored.changes.size(), 1u);
    EXPECT_EQ(restored.changes[0].snapshot["name"], "Restored");
}

TEST_F(LoopbackSyncServerTest, TheServerRefusesWhatARealServiceRefusesAndFailsWhereItIsTold)
{
    SignedInDevice device(accounts, signUp(QStringLiteral("device-1"), false));
    HttpSyncPushTransport push(http, server.pushUrl(), device, 10s);
    EXPECT_THROW(testing::runToCompletion(push.pushMutationsForGeneration({}, QStringLiteral("g"))),
                 SyncLegalAcceptanceRequiredException);
    testing::runToCompletion(accounts.acceptLegalDocuments(
        LegalDocumentCatalog::acceptancePayload(QStringLiteral("en-US")), device.session().accessToken));
    EXPECT_FALSE(testing::runToCompletion(accounts.legalStatus(device.session().accessToken)).requiresAcceptance);

    server.http().addFault({.method = "POST",
                            .path = "/api/sync/push",
                            .response = testing::LoopbackHttpServer::json(R"({"message":"down"})", 503)});
    try {
        testing::runToCompletion(push.pushMutationsForGeneration({}, QStringLiteral("g")));
        FAIL() << "the planted fault must answer";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("sync push failed with HTTP 503 at ") + server.pushUrl().toString());
    }

    EXPECT_THROW(testing::runToCompletion(accounts.registerAccount(context(QStringLiteral("device-1")))),
                 AuthApiException);
    try {
        AuthRequestContext wrong = context(QStringLiteral("device-1"));
        wrong.password = QStringLiteral("wrong password");
        testing::runToCompletion(accounts.login(wrong));
        FAIL() << "a wrong password must fail";
    } catch (const AuthApiException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Incorrect email or password."));
        EXPECT_EQ(error.code(), QStringLiteral("invalid_credentials"));
    }

    testing::runToCompletion(accounts.requestAccountDeletion(
        device.session().accessToken, AccountDeletionRequestPayload{QStringLiteral("MACOS"), QStringLiteral("en-US")}));
    try {
        testing::runToCompletion(push.pushMutationsForGeneration({}, QStringLiteral("g")));
        FAIL() << "an account being deleted must not sync";
    } catch (const StateError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("sync push failed with HTTP 423")))
            << error.message().toStdString();
    }
}

} // namespace
} // namespace quillory
