/*
 * Checks how the foreground pull coordinator passes its gates, turns refusals into dispositions
 * and merges overlapping calls. A real pull service works on the fixture's database, while small
 * fakes answer for the device context, legal access, token and server. A call gets as far as the
 * transport only when context, legal access and token are all in order, so the request counter
 * tells whether a pass took place. Tests steer the fakes through their public fields between
 * calls.
 */
#include "application/services/legal/cloud_access_gate.h"
#include "application/services/sync/disabled_foreground_sync_pull_coordinator.h"
#include "application/services/sync/local_foreground_sync_pull_coordinator.h"
#include "application/services/sync/local_sync_pull_service.h"
#include "application/services/sync/sync_push_context_provider.h"
#include "core/utils/async_gate.h"
#include "infrastructure/network/scripted_token_provider.h"
#include "infrastructure/network/sync/sync_legal_acceptance_required_exception.h"
#include "infrastructure/network/sync/sync_pull_transport.h"
#include "infrastructure/repositories/sync/sync_state_repository.h"
#include "local_delete_purge_fixture.h"
#include "support/seeded_id_generator.h"

#include <gtest/gtest.h>

namespace quillory::testing {
namespace {

using PullDisposition = ForegroundSyncPullDisposition;

class FixedContextProvider final : public SyncPushContextProvider {
public:
    QCoro::Task<std::optional<SyncPushContext>> getCurrentContext() override
    {
        // Returns a copy, so the field keeps its value for later calls and a test can replace it
        // between them.
        co_return std::optional<SyncPushContext>(context);
    }

    std::optional<SyncPushContext> context =
        SyncPushContext{QStringLiteral("account-1"), QStringLiteral("device-this"), QStringLiteral("This Mac")};
};

class FixedCloudAccessGate final : public CloudAccessGate {
public:
    QCoro::Task<LegalCloudAccessResult> checkCloudAccess(bool forceRefresh) override
    {
        // Counts only the checks that ask for a refresh, which lets a test prove that an ordinary
        // pull does not force one.
        forcedChecks += forceRefresh ? 1 : 0;
        co_return LegalCloudAccessResult{result};
    }
    void markAcceptanceRequired(std::exception_ptr) override { ++marked; }

    LegalCloudAccessResult result;
    int forcedChecks = 0;
    int marked = 0;
};

// Empty pages; while `hold` is closed a request waits for it. Can refuse for missing acceptance.
class HeldPullTransport final : public SyncPullTransport {
public:
    QCoro::Task<SyncPullResponse> pullChanges(SyncPullRequest request) override
    {
        // Counted before the wait, so a request held at the gate is already included.
        ++requests;
        // The local copy keeps the gate alive while the request waits, even if a test puts another
        // one into `hold` meanwhile.
        const std::shared_ptr<AsyncGate> gate = hold;
        if (!gate->isOpen()) {
            co_await gate->wait();
        }
        if (refuseForAcceptance) {
            throw SyncLegalAcceptanceRequiredException({});
        }
        // Handing back the requested commit id leaves the pull position where it was, and a pass
        // over this reply makes a single request.
        co_return SyncPullResponse{{}, request.afterCommitId, false};
    }

    std::shared_ptr<AsyncGate> hold = AsyncGate::createOpen();
    bool refuseForAcceptance = false;
    int requests = 0;
};

class LocalForegroundSyncPullCoordinatorTest : public LocalDeletePurgeFixture {
protected:
    LocalForegroundSyncPullCoordinatorTest()
    {
        // Gives the account that FixedContextProvider names a ready sync state with a generation.
        // Without a generation id a pass ends in blockedGenerationMismatch, as a test below shows
        // by clearing it.
        library_.write<void>([this](WriteContext& context) {
            SyncStateRepository(library_.database(), library_.clock())
                .upsertSyncState(context, QStringLiteral("account-1"), SyncBootstrapState::ready, QStringLiteral("g1"));
        });
    }

    // Waits for the pass to end, so the transport's gate has to be open before this is called.
    PullDisposition pullNow()
    {
        return runToCompletion(coordinator.pullNowIfConfigured(SyncPullTrigger::manual)).disposition;
    }

    // The service is built over the transport and ids, and the coordinator over the service and
    // the fakes, so those must be declared first.
    SeededIdGenerator seededIds{3};
    HeldPullTransport transport;
    LocalSyncPullService service{library_.database(), transport, purge(), seededIds, library_.clock()};
    FixedContextProvider contexts;
    ScriptedTokenProvider tokens;
    FixedCloudAccessGate legal;
    LocalForegroundSyncPullCoordinator coordinator{service, contexts, tokens, legal};
};

TEST_F(LocalForegroundSyncPullCoordinatorTest, GatesAreAskedInTheirOrder)
{
    // The context values are copied when the table is built, so overwriting contexts.context in
    // the loop does not disturb later rows. A device id or token made of blanks counts as missing.
    const struct {
        const char* name;
        std::optional<SyncPushContext> context;
        LegalCloudAccessDisposition legal;
        std::optional<QString> token;
        PullDisposition expected;
        // Shows that the token is asked for last: 0 where context or legal access already stopped
        // the call, 1 for the blank token, which has to be read to be turned down.
        int tokenReads;
    } cases[] = {
        {"no session", std::nullopt, LegalCloudAccessDisposition::allowed, QStringLiteral("t"),
         PullDisposition::skippedMissingContext, 0},
        {"blank device", SyncPushContext{QStringLiteral("account-1"), QStringLiteral("  "), QString()},
         LegalCloudAccessDisposition::allowed, QStringLiteral("t"), PullDisposition::skippedMissingContext, 0},
        {"legal status unknown", contexts.context, LegalCloudAccessDisposition::statusUnavailable, QStringLiteral("t"),
         PullDisposition::blockedLegalStatusUnavailable, 0},
        {"acceptance missing", contexts.context, LegalCloudAccessDisposition::acceptanceRequired, QStringLiteral("t"),
         PullDisposition::blockedLegalAcceptanceRequired, 0},
        {"no token", contexts.context, LegalCloudAccessDisposition::allowed, QStringLiteral(" "),
         PullDisposition::skippedMissingToken, 1},
        {"all there", contexts.context, LegalCloudAccessDisposition::allowed, QStringLiteral("t"),
         PullDisposition::pulled, 1},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        contexts.context = testCase.context;
        legal.result.disposition = testCase.legal;
        ScriptedTokenProvider caseTokens(testCase.token);
        // Each case needs its own coordinator because the token provider is fixed at construction;
        // the service and transport are shared, hence the counter reset below.
        LocalForegroundSyncPullCoordinator gated(service, contexts, caseTokens, legal);
        transport.requests = 0;
        EXPECT_EQ(runToCompletion(gated.pullNowIfConfigured(SyncPullTrigger::startup)).disposition, testCase.expected);
        EXPECT_EQ(caseTokens.gets, testCase.tokenReads);
        EXPECT_EQ(transport.requests, testCase.expected == PullDisposition::pulled ? 1 : 0);
    }
    EXPECT_EQ(legal.forcedChecks, 0);
}

TEST_F(LocalForegroundSyncPullCoordinatorTest, RefusalsOfThePassBecomeDispositions)
{
    // Here the gate lets the pass through and the refusal comes from the transport as an
    // exception. The coordinator must turn it into a disposition and also report it to the gate,
    // once.
    transport.refuseForAcceptance = true;
    EXPECT_EQ(pullNow(), PullDisposition::blockedLegalAcceptanceRequired);
    EXPECT_EQ(legal.marked, 1);

    // Lifted first, so that the missing generation is the one thing left to stop the next pass.
    transport.refuseForAcceptance = false;
    library_.write<void>([](WriteContext& context) {
        context.connection().execute(QStringLiteral("UPDATE sync_state SET sync_generation_id = NULL"));
    });
    EXPECT_EQ(pullNow(), PullDisposition::blockedGenerationMismatch);

    DisabledForegroundSyncPullCoordinator disabled;
    EXPECT_EQ(runToCompletion(disabled.pullNowIfConfigured(SyncPullTrigger::resume)),
              (ForegroundSyncPullOutcome{PullDisposition::skippedNotConfigured, std::nullopt}));
}

TEST_F(LocalForegroundSyncPullCoordinatorTest, CallsDuringAPassShareOneFurtherPass)
{
    // The closed gate must be in place before the first call. QCoro tasks start running when
    // called, so the first pass is already waiting at the transport when the other two calls
    // arrive.
    transport.hold = AsyncGate::create();
    QCoro::Task<ForegroundSyncPullOutcome> first = coordinator.pullNowIfConfigured(SyncPullTrigger::startup);
    QCoro::Task<ForegroundSyncPullOutcome> second = coordinator.pullNowIfConfigured(SyncPullTrigger::manual);
    QCoro::Task<ForegroundSyncPullOutcome> third = coordinator.pullNowIfConfigured(SyncPullTrigger::afterPush);
    transport.hold->open();

    const ForegroundSyncPullOutcome outcome = runToCompletion(std::move(first));
    EXPECT_EQ(outcome.disposition, PullDisposition::pulled);
    EXPECT_EQ(runToCompletion(std::move(second)), outcome);
    EXPECT_EQ(runToCompletion(std::move(third)), outcome);
    // Three calls make two requests: one for the first pass and one shared by the second and third
    // calls, which came too late to join it.
    EXPECT_EQ(transport.requests, 2) << "the pass in flight, then exactly one more";

    // With nothing in flight there is no pass to share and no earlier result is reused, so the
    // count goes from 2 to 3.
    EXPECT_EQ(pullNow(), PullDisposition::pulled);
    EXPECT_EQ(transport.requests, 3) << "a later call starts a pass of its own";
}

} // namespace
} // namespace quillory::testing
