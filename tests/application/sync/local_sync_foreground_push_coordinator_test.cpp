/*
 * Tests the foreground push coordinator, first with scripted context, token and legal sources
 * around the push service of the base fixture, then over the HTTP transport against a loopback
 * server that refuses. A test takes one precondition away, or lets the server answer 401 or 409,
 * pushes once and compares the disposition with what is left in the stored mutation row. Both
 * fixtures plant the mutation "m1" in their constructor, so there is one row to push from the
 * start. A last check in the first group covers the disabled coordinator, which needs none of
 * these sources.
 */
#include "application/services/legal/cloud_access_gate.h"
#include "application/services/sync/disabled_foreground_sync_push_coordinator.h"
#include "application/services/sync/local_sync_foreground_push_coordinator.h"
#include "application/services/sync/sync_push_context_provider.h"
#include "application/sync/local_sync_push_fixture.h"
#include "infrastructure/network/scripted_token_provider.h"
#include "infrastructure/network/sync/http_sync_push_transport.h"
#include "infrastructure/network/sync/sync_legal_acceptance_required_exception.h"
#include "support/loopback_http_server.h"

#include <QNetworkAccessManager>

namespace quillory::testing {
namespace {

using namespace std::chrono_literals;
using PushDisposition = ForegroundSyncPushDisposition;

// Answers with whatever `context` holds at the time of the call, so a test can change or empty it
// after the coordinator has been built around this object.
class FixedPushContextProvider final : public SyncPushContextProvider {
public:
    QCoro::Task<std::optional<SyncPushContext>> getCurrentContext() override
    {
        co_return std::optional<SyncPushContext>(context);
    }
    std::optional<SyncPushContext> context =
        SyncPushContext{QStringLiteral("account-1"), QStringLiteral("device-1"), QStringLiteral("Desk")};
};

class FixedPushCloudAccessGate final : public CloudAccessGate {
public:
    QCoro::Task<LegalCloudAccessResult> checkCloudAccess(bool forceRefresh) override
    {
        // A plain check leaves the count at 0, which is how a test sees that a push with manual =
        // false did not ask for a fresh legal status.
        forcedChecks += forceRefresh ? 1 : 0;
        co_return LegalCloudAccessResult{result};
    }
    // Keeps the exception as proof that the gate was told. `result` is not changed by it, so a
    // later check here would still give the old answer.
    void markAcceptanceRequired(std::exception_ptr error) override { marked = error; }

    LegalCloudAccessResult result;
    int forcedChecks = 0;
    std::exception_ptr marked;
};

class LocalSyncForegroundPushCoordinatorTest : public LocalSyncPushFixture {
public:
    // Tests read row("m1") through the optional without checking it, so this row has to exist
    // before they run.
    LocalSyncForegroundPushCoordinatorTest() { plant({.id = QStringLiteral("m1")}); }

    ForegroundSyncPushOutcome pushNow() { return runToCompletion(coordinator.pushNowIfConfigured(false)); }

    FixedPushContextProvider contexts;
    ScriptedTokenProvider tokens;
    FixedPushCloudAccessGate legal;
    // Has to come after the members it is built from, because members are initialised in the order
    // of their declaration.
    LocalSyncForegroundPushCoordinator coordinator{service, contexts, tokens, legal};
};

TEST_F(LocalSyncForegroundPushCoordinatorTest, NothingIsClaimedUntilContextLegalAccessAndTokenAreThere)
{
    struct Case {
        const char* name;
        std::function<void(LocalSyncForegroundPushCoordinatorTest&)> arrange;
        PushDisposition expected;
    };
    const Case cases[] = {
        {"signed out", [](auto& test) { test.contexts.context.reset(); }, PushDisposition::skippedMissingContext},
        {"blank device id", [](auto& test) { test.contexts.context->deviceId = QStringLiteral("  "); },
         PushDisposition::skippedMissingContext},
        {"blank account and no token either",
         [](auto& test) {
             // Context and token are both unusable here and the expected answer names the context,
             // which fixes the order: the context is judged before the token.
             test.contexts.context->accountId.clear();
             test.tokens = ScriptedTokenProvider(std::nullopt);
         },
         PushDisposition::skippedMissingContext},
        {"legal status unavailable",
         [](auto& test) { test.legal.result.disposition = LegalCloudAccessDisposition::statusUnavailable; },
         PushDisposition::blockedLegalStatusUnavailable},
        {"legal acceptance required",
         [](auto& test) { test.legal.result.disposition = LegalCloudAccessDisposition::acceptanceRequired; },
         PushDisposition::blockedLegalAcceptanceRequired},
        {"no token", [](auto& test) { test.tokens = ScriptedTokenProvider(QStringLiteral(" ")); },
         PushDisposition::skippedMissingToken},
    };
    for (const Case& c : cases) {
        // All cases share one fixture, so the defaults must be put back first. Without this the
        // context emptied by "signed out" would still be empty when the next case writes to its
        // deviceId.
        contexts = FixedPushContextProvider();
        legal.result = {};
        tokens = ScriptedTokenProvider();
        c.arrange(*this);

        EXPECT_EQ(pushNow(), (ForegroundSyncPushOutcome{c.expected, std::nullopt})) << c.name;
        // A claim would show as a count above 0: the 409 test further down ends with 1 after a
        // single push.
        EXPECT_EQ(row(QStringLiteral("m1"))->attemptCount, 0) << c.name;
    }
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_EQ(legal.forcedChecks, 0);
}

TEST_F(LocalSyncForegroundPushCoordinatorTest, APassRunsForTheContextAndReportsItsCounters)
{
    const ForegroundSyncPushOutcome outcome = pushNow();

    EXPECT_EQ(outcome.disposition, PushDisposition::pushed);
    EXPECT_EQ(outcome.result, (LocalSyncPushResult{.readyCount = 1, .sentCount = 1, .successCount = 1}));
    EXPECT_EQ(transport.sent.at(0).at(0).deviceId, QStringLiteral("device-1"));
}

TEST_F(LocalSyncForegroundPushCoordinatorTest, TheServerAskingForLegalAcceptanceTellsTheGateAndBlocks)
{
    // The refusal arrives as an exception from the transport, not as a result for one mutation,
    // and the coordinator has to turn it into a disposition and pass it to the gate.
    transport.answer = [](const std::vector<SyncPushMutationRequest>&) -> std::vector<SyncPushMutationResult> {
        throw SyncLegalAcceptanceRequiredException(
            {.code = QStringLiteral("legal_acceptance_required"), .statusCode = 428});
    };

    EXPECT_EQ(pushNow().disposition, PushDisposition::blockedLegalAcceptanceRequired);
    EXPECT_TRUE(legal.marked);
    EXPECT_EQ(row(QStringLiteral("m1"))->status, PendingMutationStatus::queued);
}

TEST_F(LocalSyncForegroundPushCoordinatorTest, AMissingLocalGenerationBlocksAndKeepsTheMutationsQueued)
{
    // Removes the row that holds the local generation, so the push has nothing to compare or send
    // and must stop without a result.
    library_.write<void>(
        [](WriteContext& context) { context.connection().execute(QStringLiteral("DELETE FROM sync_state")); });

    EXPECT_EQ(pushNow(), (ForegroundSyncPushOutcome{PushDisposition::blockedGenerationMismatch, std::nullopt}));
    EXPECT_EQ(row(QStringLiteral("m1"))->status, PendingMutationStatus::queued);
}

TEST_F(LocalSyncForegroundPushCoordinatorTest, ABuildWithoutSyncHasNobodyToPushFor)
{
    DisabledForegroundSyncPushCoordinator disabled;
    EXPECT_EQ(runToCompletion(disabled.pushNowIfConfigured(true)),
              (ForegroundSyncPushOutcome{PushDisposition::skippedMissingContext, std::nullopt}));
}

// The same gate over the real HTTP transport, against a server that refuses.
class ForegroundPushOverHttpTest : public LocalSyncPushFixture {
protected:
    ForegroundPushOverHttpTest() { plant({.id = QStringLiteral("m1")}); }

    QNetworkAccessManager http;
    LoopbackHttpServer server;
    ManualTimerFactory httpTimers{library_.clock()};
    ScriptedTokenProvider tokens{QStringLiteral("t1"), {QStringLiteral("t2")}};
    // The members from here on form a chain: the service needs this transport and the coordinator
    // needs the service. Moving one further up would hand an unbuilt object to a constructor.
    HttpSyncPushTransport httpTransport{http, server.url(QStringLiteral("/api/sync/push")), tokens, 10s, httpTimers};
    LocalSyncPushService httpService{library_.database(), purge(), httpTransport, ids_, library_.clock()};
    FixedPushContextProvider contexts;
    FixedPushCloudAccessGate legal;
    LocalSyncForegroundPushCoordinator coordinator{httpService, contexts, tokens, legal};
};

TEST_F(ForegroundPushOverHttpTest, RefusedTwiceForTheTokenTheBatchIsRetriedInThirtySeconds)
{
    server.setHandler([](const auto&) { return LoopbackHttpServer::json({}, 401); });
    const qint64 claimedAt = library_.clock().nowMs();

    const ForegroundSyncPushOutcome outcome = runToCompletion(coordinator.pushNowIfConfigured(false));

    // The pass did run, so the disposition is `pushed` even though the server refused the batch;
    // the failure has to be looked up in the row.
    EXPECT_EQ(outcome.disposition, PushDisposition::pushed);
    EXPECT_EQ(server.requests().size(), 2u);
    const std::optional<PendingMutation> stored = row(QStringLiteral("m1"));
    EXPECT_EQ(stored->status, PendingMutationStatus::retryScheduled);
    // The exact comparison works because the library clock does not move by itself: a claim at
    // 1,000 ms must give 31,000.
    EXPECT_EQ(stored->retryAfterAt, claimedAt + 30'000);
    EXPECT_EQ(stored->lastErrorCode, QStringLiteral("transport_exception"));
    EXPECT_EQ(stored->lastErrorMessage, QStringLiteral("Bad state: sync push failed with HTTP 401 at ") +
                                            server.url(QStringLiteral("/api/sync/push")).toString());
}

TEST_F(ForegroundPushOverHttpTest, AGenerationMismatchFromTheServerPutsTheMutationBackToTheQueue)
{
    server.setHandler(
        [](const auto&) { return LoopbackHttpServer::json(R"({"errorCode":"sync_generation_mismatch"})", 409); });

    const ForegroundSyncPushOutcome outcome = runToCompletion(coordinator.pushNowIfConfigured(false));

    EXPECT_EQ(outcome, (ForegroundSyncPushOutcome{PushDisposition::blockedGenerationMismatch, std::nullopt}));
    const std::optional<PendingMutation> stored = row(QStringLiteral("m1"));
    EXPECT_EQ(stored->status, PendingMutationStatus::queued);
    // The row is queued again, but the attempt made before the refusal stays counted.
    EXPECT_EQ(stored->attemptCount, 1);
    EXPECT_EQ(stored->lastErrorCode, QStringLiteral("sync_generation_mismatch"));
}

} // namespace
} // namespace quillory::testing
