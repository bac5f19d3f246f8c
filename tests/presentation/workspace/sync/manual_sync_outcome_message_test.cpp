/*
 * Checks the message and the tone shown after a manual sync, which are both derived from one
 * outcome record. A compact run description is expanded into that outcome, and a table pairs each
 * run with its expected text and tone. Several conditions can hold at once, so many rows exist to
 * show which one wins. A separate test covers the two questions of whether the user must recover
 * or choose a source.
 */
#include "presentation/workspace/sync/manual_sync_outcome_message.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Disposition = SyncOrchestratorResultDisposition;

// The defaults describe a run that synced and completed its pull but moved nothing, so each case
// names only what differs from that.
struct SyncRun {
    qint64 local = 0;
    qint64 conflicts = 0;
    qint64 retryable = 0;
    qint64 failedInOutbox = 0;
    // Empty means that the outcome gets no pull result at all, which differs from a pull that
    // applied 0 changes. The stale and newer-app counts below belong to that result, so they have
    // an effect only when this is set.
    std::optional<qint64> pulled;
    qint64 stale = 0;
    qint64 newerApp = 0;
    ManualSyncPullPhase pull = ManualSyncPullPhase::completed;
    Disposition disposition = Disposition::synced;
    std::optional<ForegroundSyncPushDisposition> push;
    std::optional<ForegroundSyncPullDisposition> pullDisposition;
};

ManualSyncOutcome outcomeOf(const SyncRun& run)
{
    ManualSyncOutcome outcome;
    outcome.summary.successCount = run.local;
    outcome.summary.autoHandledConflictCount = run.conflicts;
    outcome.summary.retryableFailureCount = run.retryable;
    outcome.failedMutationCount = run.failedInOutbox;
    if (run.pulled) {
        outcome.pullResult = LocalSyncPullResult{
            .appliedCount = *run.pulled, .skippedStaleCount = run.stale, .skippedUnsupportedCount = run.newerApp};
    }
    // Set independently of the pull result: a failed or skipped pull in the table has a phase but
    // no counts.
    outcome.pullPhase = run.pull;
    outcome.disposition = run.disposition;
    outcome.pushDisposition = run.push;
    outcome.pullDisposition = run.pullDisposition;
    return outcome;
}

TEST(ManualSyncOutcomeMessageTest, TheFirstRuleThatAppliesGivesTheTextAndTheTone)
{
    using Tone = AppToastTone;
    // A failed pull is the only error tone here. Success is kept for runs where everything went
    // through; a local failure or a change that needs a newer app lowers the tone to info even if
    // other changes were synced. With both of those present, the text about failures wins and the
    // app version is not mentioned.
    const struct {
        const char* name;
        SyncRun run;
        const char* text;
        Tone tone;
    } cases[] = {
        {"nothing to do", {.pulled = 0, .disposition = Disposition::noOp}, "You're up to date.", Tone::info},
        {"one up, three down", {.local = 1, .pulled = 3}, "Synced 1 local change and 3 remote changes.", Tone::success},
        {"only pulled", {.pulled = 1}, "Pulled 1 remote change.", Tone::success},
        {"stale skipped",
         {.pulled = 0, .stale = 2, .disposition = Disposition::noOp},
         "You're up to date. Some stale remote changes were skipped.",
         Tone::info},
        {"two conflicts kept",
         {.conflicts = 2, .pulled = 0},
         "Preserved 2 local conflicts as new copies.",
         Tone::success},
        {"one conflict and a push",
         {.local = 2, .conflicts = 1, .pulled = 0},
         "Synced 2 local changes. Preserved 1 local conflict as a new copy.",
         Tone::success},
        {"pull failed after a push",
         {.local = 1, .pull = ManualSyncPullPhase::failed},
         "Local changes synced. Remote sync failed.",
         Tone::error},
        {"pull failed with failures",
         {.retryable = 1, .pull = ManualSyncPullPhase::failed},
         "Sync did not finish. Some local changes could not sync, and remote "
         "sync failed.",
         Tone::error},
        {"a failed mutation in the outbox",
         {.local = 2, .failedInOutbox = 1, .pulled = 5},
         "Sync finished with 2 local changes synced and 5 remote changes pulled. "
         "Some local changes will retry later "
         "or could not sync.",
         Tone::info},
        {"failures and a newer app",
         {.retryable = 1, .pulled = 0, .newerApp = 1},
         "Sync finished. Some changes could not sync.",
         Tone::info},
        {"only a newer app", {.pulled = 0, .newerApp = 1}, "Some remote changes need a newer app version.", Tone::info},
        {"pulled and a newer app",
         {.pulled = 2, .newerApp = 1},
         "Pulled 2 remote changes. Some remote changes need a newer app version.",
         Tone::info},
        {"legal",
         {.pull = ManualSyncPullPhase::skipped, .disposition = Disposition::blockedLegal},
         "Legal terms must be accepted before syncing.",
         Tone::info},
        {"legal status unavailable on the push",
         {.pull = ManualSyncPullPhase::skipped,
          .disposition = Disposition::noOp,
          .push = ForegroundSyncPushDisposition::blockedLegalStatusUnavailable},
         "Sync is unavailable right now. Check your connection and try again.",
         Tone::info},
        {"a failed run",
         {.pull = ManualSyncPullPhase::skipped, .disposition = Disposition::failed},
         "Sync is unavailable right now. Check your connection and try again.",
         Tone::info},
        {"not configured",
         {.pull = ManualSyncPullPhase::skipped, .disposition = Disposition::blockedNotConfigured},
         "Sync is not configured or authenticated.",
         Tone::info},
        {"another account's library",
         {.pull = ManualSyncPullPhase::skipped, .disposition = Disposition::blockedAccountMismatch},
         "This local library belongs to another sync account.",
         Tone::info},
        {"a restore still running",
         {.pull = ManualSyncPullPhase::skipped, .disposition = Disposition::blockedRestoreInProgress},
         "A library restore is still running. Sync continues once it has "
         "finished.",
         Tone::info},
        {"source choice",
         {.pull = ManualSyncPullPhase::skipped, .disposition = Disposition::needsSourceChoice},
         "Sync needs your choice before cloud sync can continue.",
         Tone::info},
        {"generation mismatch on the push",
         {.pull = ManualSyncPullPhase::skipped,
          .disposition = Disposition::noOp,
          .push = ForegroundSyncPushDisposition::blockedGenerationMismatch},
         "Sync needs recovery. Choose how to continue safely.",
         Tone::info},
    };
    // Text and tone come from separate calls on the same outcome, so checking both per case shows
    // that they settle on the same rule.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ManualSyncOutcome outcome = outcomeOf(c.run);
        EXPECT_EQ(ManualSyncOutcomeMessage::text(outcome), c.text);
        EXPECT_EQ(ManualSyncOutcomeMessage::tone(outcome), c.tone);
    }
}

// A push blocked by a generation mismatch asks for recovery whatever the run's
// own disposition, unless that disposition asks for a source choice.
TEST(ManualSyncOutcomeMessageTest, AGenerationMismatchAsksForRecoveryUnlessASourceChoiceIsNeeded)
{
    // The run itself is marked as synced, so only the push can be the reason that recovery is
    // asked for.
    ManualSyncOutcome outcome = outcomeOf(
        {.disposition = Disposition::synced, .push = ForegroundSyncPushDisposition::blockedGenerationMismatch});
    EXPECT_TRUE(ManualSyncOutcomeMessage::needsRecovery(outcome));
    EXPECT_FALSE(ManualSyncOutcomeMessage::needsSourceChoice(outcome));
    // Only the run's disposition changes; the push is still blocked by the mismatch, so the source
    // choice must be reported in spite of it.
    outcome.disposition = Disposition::needsSourceChoice;
    EXPECT_TRUE(ManualSyncOutcomeMessage::needsSourceChoice(outcome));
}

} // namespace
} // namespace quillory
