/*
 * Checks the loop that repeats push passes through a coordinator until a pass does no useful work,
 * a push is refused or the limit of passes is reached, and that sums up the results. A scripted
 * coordinator replays prepared outcomes to test the stopping rules and the totals on their own. A
 * second one calls the fixture's push service, with the transport answering "retry now", to show
 * that real bookkeeping also brings the loop to an end.
 */
#include "application/services/sync/foreground_sync_push_coordinator.h"
#include "application/services/sync/sync_push_passes.h"
#include "application/sync/local_sync_push_fixture.h"

namespace quillory::testing {
namespace {

using PushDisposition = ForegroundSyncPushDisposition;

// Answers every pass with the next outcome in line, the last one for ever; remembers the manual flags.
class ScriptedPushCoordinator final : public ForegroundSyncPushCoordinator {
public:
    // The list needs at least one outcome, because the index of the answer is worked out as a size
    // minus one.
    explicit ScriptedPushCoordinator(std::vector<ForegroundSyncPushOutcome> outcomes)
        : outcomes_(std::move(outcomes))
    {
    }

    QCoro::Task<ForegroundSyncPushOutcome> pushNowIfConfigured(bool manual) override
    {
        manualFlags.push_back(manual);
        // The flag is stored first, so the size is the number of the current call. With two
        // outcomes, calls 1, 2 and 3 give indexes 0, 1 and min(3, 2) - 1 = 1, which repeats the
        // last outcome.
        const std::size_t index = std::min(manualFlags.size(), outcomes_.size()) - 1;
        co_return ForegroundSyncPushOutcome(outcomes_[index]);
    }

    // Doubles as the call counter, since each call adds exactly one flag.
    std::vector<bool> manualFlags;

private:
    std::vector<ForegroundSyncPushOutcome> outcomes_;
};

// Builds the outcome of a pass that ran; refused pushes in the cases below carry no result at all.
ForegroundSyncPushOutcome pushed(LocalSyncPushResult result)
{
    return {PushDisposition::pushed, result};
}

const LocalSyncPushResult sentHundredInPass{.readyCount = 100, .sentCount = 100, .successCount = 100};
const LocalSyncPushResult nothingReady{};

TEST(SyncPushPassesTest, PassesGoOnWhileTheyDoWorkAndStopAtTheFirstThatDoesNone)
{
    // Calls and passes are counted apart: expectedCalls is how often the coordinator was asked,
    // expectedPasses how many of those calls count as passes in the summary. expectedStop is set
    // only when a refusal ended the run.
    struct Case {
        const char* name;
        std::vector<ForegroundSyncPushOutcome> outcomes;
        std::size_t expectedCalls;
        qint64 expectedPasses;
        std::optional<PushDisposition> expectedStop;
    };
    // An empty or refused push is a call but not a pass, hence 2 calls and 1 pass in the first
    // case. Mutations that were claimed but not sent count as a pass yet end the run, so the
    // hundred scripted next are never asked for. Three failures with three retries already due
    // also end it, as going on would only repeat them. A permanent failure is progress, so
    // repeating that outcome runs up to maxPasses.
    const Case cases[] = {
        {"work, then nothing ready", {pushed(sentHundredInPass), pushed(nothingReady)}, 2, 1, std::nullopt},
        {"claimed but neither sent nor failed",
         {pushed({.readyCount = 2, .autoHandledConflictCount = 2}), pushed(sentHundredInPass)},
         1,
         1,
         std::nullopt},
        {"refused at once",
         {{PushDisposition::skippedMissingToken, std::nullopt}},
         1,
         0,
         PushDisposition::skippedMissingToken},
        {"refused after a pass",
         {pushed(sentHundredInPass), {PushDisposition::blockedGenerationMismatch, std::nullopt}},
         2,
         1,
         PushDisposition::blockedGenerationMismatch},
        {"only retries already due",
         {pushed({.readyCount = 3, .sentCount = 3, .retryableFailureCount = 3, .dueRetryCount = 3})},
         1,
         1,
         std::nullopt},
        {"a pass with work for ever",
         {pushed({.readyCount = 1, .sentCount = 1, .permanentFailureCount = 1})},
         SyncPushPasses::maxPasses,
         SyncPushPasses::maxPasses,
         std::nullopt},
    };
    for (const Case& c : cases) {
        ScriptedPushCoordinator coordinator(c.outcomes);

        const SyncPushPasses::Outcome outcome = runToCompletion(SyncPushPasses::run(coordinator, true));

        EXPECT_EQ(coordinator.manualFlags.size(), c.expectedCalls) << c.name;
        EXPECT_EQ(outcome.summary.passCount, c.expectedPasses) << c.name;
        EXPECT_EQ(outcome.stoppingDisposition, c.expectedStop) << c.name;
        EXPECT_TRUE(coordinator.manualFlags.front()) << c.name;
        // With a single call, front and back are the same flag, so the check for a non-manual last
        // pass makes sense only from two calls on.
        if (coordinator.manualFlags.size() > 1) {
            EXPECT_FALSE(coordinator.manualFlags.back()) << "only the first pass is manual";
        }
    }
}

TEST(SyncPushPassesTest, TheSummaryAddsUpThePasses)
{
    ScriptedPushCoordinator coordinator({pushed(sentHundredInPass),
                                         pushed({.readyCount = 5,
                                                 .sentCount = 4,
                                                 .retryableFailureCount = 3,
                                                 .permanentFailureCount = 1,
                                                 .unsupportedCount = 1}),
                                         pushed(nothingReady)});

    const SyncPushPasses::Outcome outcome = runToCompletion(SyncPushPasses::run(coordinator, false));

    // The empty third outcome adds no pass. The totals are sums field by field: ready 100 + 5 =
    // 105, sent 100 + 4 = 104, while the failure and unsupported counts come from the second pass
    // alone.
    EXPECT_EQ(outcome.summary.passCount, 2);
    EXPECT_EQ(outcome.summary.totals, (LocalSyncPushResult{.readyCount = 105,
                                                           .sentCount = 104,
                                                           .successCount = 100,
                                                           .retryableFailureCount = 3,
                                                           .permanentFailureCount = 1,
                                                           .unsupportedCount = 1}));
}

// The pushes of a run against a server that answers every mutation "retry now".
class PushPassesAgainstRetryNowTest : public LocalSyncPushFixture {
protected:
    // Goes straight to the push service without looking up a context and reports each pass as
    // pushed, so only the numbers in the result can stop the run.
    class DirectCoordinator final : public ForegroundSyncPushCoordinator {
    public:
        explicit DirectCoordinator(PushPassesAgainstRetryNowTest& test)
            : test_(test)
        {
        }
        QCoro::Task<ForegroundSyncPushOutcome> pushNowIfConfigured(bool manual) override
        {
            ++calls;
            QCoro::Task<LocalSyncPushResult> pass =
                test_.service.pushReadyMutations(account, QStringLiteral("device-1"), QStringLiteral("Desk"), manual);
            const LocalSyncPushResult result = co_await std::move(pass);
            co_return ForegroundSyncPushOutcome{PushDisposition::pushed, result};
        }
        int calls = 0;

    private:
        PushPassesAgainstRetryNowTest& test_;
    };
};

TEST_F(PushPassesAgainstRetryNowTest, TheRunEndsAndTheMutationsWaitForTheirRetry)
{
    // Each mutation gets an entity of its own, so the two are independent of one another.
    for (const char* id : {"m1", "m2"}) {
        plant({.id = QString::fromLatin1(id), .entityId = QString::fromLatin1(id)});
    }
    // The retry time equals the current time, so both mutations are due again as soon as they have
    // failed. A loop that went on for as long as something was due would claim them over and over
    // until maxPasses.
    const qint64 now = library_.clock().nowMs();
    transport.answer = [now](const std::vector<SyncPushMutationRequest>& requests) {
        std::vector<SyncPushMutationResult> results;
        for (const SyncPushMutationRequest& request : requests) {
            // Each result repeats the id of its request, which ties the failure to the right
            // mutation.
            results.push_back({.clientMutationId = request.clientMutationId,
                               .status = SyncPushMutationResultStatus::retryableFailure,
                               .retryAfterAt = now,
                               .errorCode = QStringLiteral("backend_unavailable")});
        }
        return results;
    };
    DirectCoordinator coordinator(*this);

    const SyncPushPasses::Outcome outcome = runToCompletion(SyncPushPasses::run(coordinator, false));

    EXPECT_LE(coordinator.calls, SyncPushPasses::maxPasses);
    // The exact count is the point of the test: the first pass fails both mutations, and the run
    // leaves them alone instead of starting a second pass.
    EXPECT_EQ(coordinator.calls, 1);
    EXPECT_EQ(outcome.summary.totals.retryableFailureCount, 2);
    // The failed mutations are kept, scheduled with the retry time from the answer, so a later run
    // can pick them up.
    for (const char* id : {"m1", "m2"}) {
        EXPECT_EQ(row(QString::fromLatin1(id))->status, PendingMutationStatus::retryScheduled) << id;
        EXPECT_EQ(row(QString::fromLatin1(id))->retryAfterAt, now) << id;
    }
}

} // namespace
} // namespace quillory::testing
